#pragma once
// The load context of every asset read (trees and records): field readers reach the asset
// database through it to resolve asset references such as {"asset": "templates/coin"}.

#include "platform/core/type_registry.h"

class AssetDatabase;

class AssetLoadContext : public LoadContext {
public:
    /// The database the file being read comes from.
    virtual AssetDatabase& assets() = 0;
};
