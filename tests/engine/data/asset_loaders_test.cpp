// The asset cache when memory is short: what somebody still holds stays shared, the rest goes
// and loads again on demand.
#include "engine/data/asset_loaders.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

TEST(AssetLoaders, ShortOfMemoryOnlyWhatNobodyHoldsIsLetGo) {
  engine::AssetLoaders loaders;
  int loads = 0;
  loaders.add("probe", [&loads](const std::string& name) -> std::shared_ptr<void> {
    ++loads;
    return std::make_shared<std::string>(name);
  });
  const std::shared_ptr<void> held = loaders.load("probe", "held");
  loaders.load("probe", "let go");
  loaders.dropUnused();
  EXPECT_EQ(loaders.load("probe", "held"), held) << "still one copy for everyone";
  EXPECT_NE(loaders.load("probe", "let go"), nullptr);
  EXPECT_EQ(loads, 3) << "only the one nobody held loaded again";
}

}  // namespace
