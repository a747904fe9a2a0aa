// Anchor so the desktop library is never empty.
namespace plat { void desktopLinkAnchor() {} }
