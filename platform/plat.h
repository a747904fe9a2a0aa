// Everything the game may use of the platform layer, in one include.
#pragma once


#include "Types.h"
#include "Ref.h"
#include "Log.h"
#include "Trace.h"
#include "Node.h"
#include "Action.h"
#include "ActionManager.h"

// Each of the following exists once its component has landed.
#if __has_include("Random.h")
#include "Random.h"
#endif
#if __has_include("UserDefault.h")
#include "UserDefault.h"
#endif
#if __has_include("FileUtils.h")
#include "FileUtils.h"
#endif
#if __has_include("Scheduler.h")
#include "Scheduler.h"
#endif
#if __has_include("Scene.h")
#include "Scene.h"
#endif
#if __has_include("Layer.h")
#include "Layer.h"
#endif
#if __has_include("Touch.h")
#include "Touch.h"
#endif
#if __has_include("EventDispatcher.h")
#include "EventDispatcher.h"
#endif
#if __has_include("EventListener.h")
#include "EventListener.h"
#endif
#if __has_include("Director.h")
#include "Director.h"
#endif
#if __has_include("Application.h")
#include "Application.h"
#endif
#if __has_include("GLView.h")
#include "GLView.h"
#endif
#if __has_include("Transition.h")
#include "Transition.h"
#endif
#if __has_include("ActionInterval.h")
#include "ActionInterval.h"
#endif
#if __has_include("ActionInstant.h")
#include "ActionInstant.h"
#endif
#if __has_include("ActionProgressTimer.h")
#include "ActionProgressTimer.h"
#endif
#if __has_include("ActionEase.h")
#include "ActionEase.h"
#endif
#if __has_include("Animation.h")
#include "Animation.h"
#endif
#if __has_include("Renderer.h")
#include "Renderer.h"
#endif
#if __has_include("Image.h")
#include "Image.h"
#endif
#if __has_include("Texture2D.h")
#include "Texture2D.h"
#endif
#if __has_include("GLES.h")
#include "GLES.h"
#endif
#if __has_include("TextureCache.h")
#include "TextureCache.h"
#endif
#if __has_include("Sprite.h")
#include "Sprite.h"
#endif
#if __has_include("SpriteFrame.h")
#include "SpriteFrame.h"
#endif
#if __has_include("SpriteFrameCache.h")
#include "SpriteFrameCache.h"
#endif
#if __has_include("LayerColor.h")
#include "LayerColor.h"
#endif
#if __has_include("RenderTexture.h")
#include "RenderTexture.h"
#endif
#if __has_include("GLProgram.h")
#include "GLProgram.h"
#endif
#if __has_include("ProgressTimer.h")
#include "ProgressTimer.h"
#endif
#if __has_include("ParticleSystem.h")
#include "ParticleSystem.h"
#endif
#if __has_include("Label.h")
#include "Label.h"
#endif
#if __has_include("Menu.h")
#include "Menu.h"
#endif
#if __has_include("MenuItem.h")
#include "MenuItem.h"
#endif
#if __has_include("ControlSlider.h")
#include "ControlSlider.h"
#endif
#if __has_include("Skeleton.h")
#include "Skeleton.h"
#endif
#if __has_include("SkeletonAnimation.h")
#include "SkeletonAnimation.h"
#endif
#if __has_include("SimpleAudioEngine.h")
#include "SimpleAudioEngine.h"
#endif
#if __has_include("JniHelper.h")
#include "JniHelper.h"
#endif
#if __has_include("HostBridge.h")
#include "HostBridge.h"
#endif
