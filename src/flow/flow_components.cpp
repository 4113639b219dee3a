#include "flow/flow_components.h"

#include "flow/activator.h"
#include "flow/board.h"
#include "flow/game_manager.h"
#include "flow/level.h"
#include "flow/level_manager.h"
#include "flow/loading.h"
#include "platform/core/type_registry.h"

void RegisterFlowComponents() {
    TypeRegistry& r = TypeRegistry::Get();
    r.Register<GameManager>("GameManager");
    r.Register<LevelManager>("LevelManager");
    r.Register<Loading>("Loading");
    r.Register<Level>("Level");
    r.Register<Board>("Board");
    r.Register<Activator>("Activator");
}
