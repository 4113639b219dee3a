#include "characters/characters_components.h"

#include "characters/enemy.h"
#include "platform/core/type_registry.h"

void RegisterCharacterComponents() { TypeRegistry::Get().Register<Enemy>("Enemy"); }
