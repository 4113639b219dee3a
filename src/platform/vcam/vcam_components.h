#pragma once
// The virtual camera types (VirtualCamera, CameraBrain), registered with the type registry
// under the names data uses; each describes its designer fields in its own .cpp. Safe to call
// more than once.
void RegisterVcamComponents();
