#pragma once
// The drawing types (MeshRenderer and its MeshPart, SpriteRenderer, Camera, Light,
// ParticleSystem, Animator), registered with the type registry under the names data uses;
// each describes its designer fields in its own .cpp. Safe to call more than once.

void RegisterRenderComponents();
