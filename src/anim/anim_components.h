#pragma once

/// Registers the animation helpers' components with their designer fields (idempotent).
void RegisterAnimComponents();
