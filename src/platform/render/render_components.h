#pragma once
// Registers the drawing components (MeshRenderer, SpriteRenderer, Camera, Light,
// ParticleSystem, Animator) and their designer fields with the component registry.
// Safe to call more than once.

void RegisterRenderComponents();
