// Anchor so the game library is never empty.
namespace game { void gameLinkAnchor() {} }
