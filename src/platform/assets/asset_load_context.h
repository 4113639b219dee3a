#pragma once
// The load context of every asset read (trees and records): field readers reach the asset
// database through it to resolve asset references such as {"asset": "templates/coin"}.

#include <string>

#include "platform/core/type_registry.h"

class AssetDatabase;

class AssetLoadContext : public LoadContext {
public:
    /// The database the file being read comes from.
    virtual AssetDatabase& assets() = 0;
};

/// Reads an asset reference {"asset": NAME} into `name` and returns the loader reading it, or
/// null after an error on `c` (a wrong shape, shown with `example`, or a reader other than the
/// asset loader). JSON null is for the caller to take first: it names no asset.
AssetLoadContext* ReadAssetReference(const Json& j, LoadContext& c, const char* example, std::string& name);
