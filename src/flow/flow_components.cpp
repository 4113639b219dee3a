/*
 * Makes the flow's component types known to the type registry and declares the ending template a
 * required asset, so that its absence can be reported with the reason given here.
 */
#include "flow/flow_components.h"

#include "flow/activator.h"
#include "flow/board.h"
#include "flow/game_manager.h"
#include "flow/level.h"
#include "flow/level_manager.h"
#include "flow/loading.h"
#include "platform/assets/asset_check.h"
#include "platform/assets/resources.h"
#include "platform/core/type_registry.h"

void RegisterFlowComponents() {
    RegisterRequiredAsset(Resources::TemplateName(LevelManager::kEndingTemplate),
                          "every level ends with the template \"Ending\" (its finish line): levels built without "
                          "it cannot be finished");
    TypeRegistry& r = TypeRegistry::Get();
    // The string, not the C++ class name, is the key that data refers to; changing it breaks data
    // that uses the old one.
    r.Register<GameManager>("GameManager");
    r.Register<LevelManager>("LevelManager");
    r.Register<Loading>("Loading");
    r.Register<Level>("Level");
    r.Register<Board>("Board");
    r.Register<Activator>("Activator");
}
