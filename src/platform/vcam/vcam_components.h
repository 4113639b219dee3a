#pragma once

/// Registers VirtualCamera and CameraBrain with their designer fields (idempotent).
void RegisterVcamComponents();
