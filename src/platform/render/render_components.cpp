#include "platform/render/render_components.h"

#include "platform/core/type_registry.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/sprite_renderer.h"

void RegisterRenderComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    auto& r = ComponentRegistry::Get();
    r.Register<MeshRenderer>("MeshRenderer")
        .Field("material", &Renderer::materialAsset)
        .Field("shape", &MeshRenderer::shape)
        .Field("size", &MeshRenderer::size)
        .Field("center", &MeshRenderer::center)
        .Field("parts", &MeshRenderer::parts);
    r.Register<SpriteRenderer>("SpriteRenderer")
        .Field("material", &Renderer::materialAsset)
        .Field("sprite", &SpriteRenderer::spriteName)
        .Field("color", &SpriteRenderer::color)
        .Field("size", &SpriteRenderer::size)
        .Field("billboard", &SpriteRenderer::billboard);
    r.Register<Camera>("Camera")
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("clearFlags", &Camera::clearFlags)
        .Field("cullingMask", &Camera::cullingMask)
        .Field("depth", &Camera::depth);
    r.Register<Light>("Light").Field("color", &Light::color).Field("intensity", &Light::intensity);
    r.Register<ParticleSystem>("ParticleSystem")
        .Field("duration", &ParticleSystem::duration)
        .Field("looping", &ParticleSystem::looping)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("variation", &ParticleSystem::variation)
        .Field("gravityModifier", &ParticleSystem::gravityModifier)
        .Field("drag", &ParticleSystem::drag)
        .Field("rateOverTime", &ParticleSystem::rateOverTime)
        .Field("bursts", &ParticleSystem::bursts)
        .Field("emitDirection", &ParticleSystem::emitDirection)
        .Field("spreadAngle", &ParticleSystem::spreadAngle)
        .Field("shapeRadius", &ParticleSystem::shapeRadius)
        .Field("endSize", &ParticleSystem::endSize)
        .Field("fadeOut", &ParticleSystem::fadeOut)
        .Field("spinSpeed", &ParticleSystem::spinSpeed)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Field("sprite", &ParticleSystem::spriteName)
        .Field("destroyWhenDone", &ParticleSystem::destroyWhenDone)
        .Method("Play", &ParticleSystem::Play)
        .Method("Stop", &ParticleSystem::Stop);
    r.Register<Animator>("Animator")
        .Field("clip", &Animator::clip)
        .Field("speed", &Animator::speed)
        .Field("frequency", &Animator::frequency)
        .Field("amplitude", &Animator::amplitude)
        .Field("angles", &Animator::angles);
}
