#include "platform/render/renderer.h"

const std::shared_ptr<Material>& Renderer::material() {
    if (!instance_)
        instance_ = materialAsset ? materialAsset->Clone() : std::make_shared<Material>("Default (Instance)");
    return instance_;
}
