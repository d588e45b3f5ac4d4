// The achievements store that is no database: the log names the file, so a person knows which one
// to move away, and the achievements stay pending.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Core/Paths.h"
#include "Core/Platform/Services/PlatformDashboard.h"
#include "TestEnv.h"

TEST(AchievementsStore, OneThatIsNoDatabaseIsNamedInTheLog) {
  ScopedTempHome home;
  const std::filesystem::path store = HomeFolder() / "userstats.db";
  std::ofstream(store, std::ios::binary) << "these bytes are no database, though they are in its place";
  PlatformDashboard dashboard;
  dashboard.SetAchievement(0, 3);
  LogCapture log;
  EXPECT_FALSE(dashboard.StoreStats());
  EXPECT_TRUE(log.Contains("Could not prepare the achievements store " + store.string() + ": file is not a database"));
  EXPECT_TRUE(dashboard.GetAchievement(3));
}
