#pragma once
// Registers the physics component types and their designer fields with the component
// registry, so that data can make them. Safe to call more than once.
void RegisterPhysicsComponents();
