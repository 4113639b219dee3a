#pragma once
// Registers the skins' component and record types, and the check of the skin catalogue as a
// whole that the asset checker runs.
void RegisterSkinComponents();
