// The whole program, started with each of the ten language settings on the generated data, run on a
// stepped frames with scripted clicks through the splash and the title to the main menu: the main
// menu draws its highlighted entry's name in that language.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "Core/FrameTick.h"
#include "Core/Language.h"
#include "Core/Platform/ImageCodec.h"
#include "Core/Platform/PlatformInputMgr.h"
#include "Core/Platform/PlatformRenderer.h"
#include "Core/Platform/PlatformScreenFont.h"
#include "Core/ScreenFontMgr.h"
#include "Core/StringTable.h"
#include "ProgramDriver.h"
#include "TestEnv.h"
#include "TextBatch.h"

namespace fs = std::filesystem;

namespace {
struct LanguageCase {
  const char* setting;
  u32 language;
};
// The case's name in the test's name, not its bytes (a pointer that changes between builds).
void PrintTo(const LanguageCase& c, std::ostream* out) { *out << c.setting; }
const LanguageCase kLanguages[] = {
    {"english", kLanguageEnglish},       {"german", kLanguageGerman},
    {"french", kLanguageFrench},         {"spanish", kLanguageSpanish},
    {"italian", kLanguageItalian},       {"brazilian", kLanguagePortuguese},
    {"japanese", kLanguageJapanese},     {"korean", kLanguageKorean},
    {"tchinese", kLanguageTraditionalChinese}, {"schinese", kLanguageSimplifiedChinese},
};

// What the observer of the running program keeps between frames.
struct Run {
  bool keepPicture = false;
  fs::path picture;
  u32 frames = 0;
  bool found = false;
  bool wrongLanguage = false;
};

// True when the batch of screen font 0 holds the main menu's entry name "Local Game" in the
// program's language, drawn where and how the main menu draws it: the same text drawn again at
// those coordinates, scales and depth adds vertices that repeat a stretch of the frame's batch.
bool MainMenuNameShown() {
  PlatformScreenFont* font = g_ScreenFontMgr ? g_ScreenFontMgr->GetFont(0) : nullptr;
  if (!font || !g_StringTableA || font->GetVertexCount() == 0) return false;
  return BatchHolds(font, font->GetVertexCount(), [] {
    g_ScreenFontMgr->DrawFontText(0.0f, 0.08f, 1.875f * LanguageWidthScale[LanguageIndex],
                                  2.5f * LanguageHeightScale[LanguageIndex], 0, 0xFFFFFFFFu, g_StringTableA->GetString(1),
                                  2, -960000.0f);
  });
}

bool Observe(void* context) {
  Run& run = *static_cast<Run*>(context);
  if (FramesRun() == run.frames) return true;
  run.frames = u32(FramesRun());
  if (run.keepPicture && MainRenderer) MainRenderer->SetFrameCapture(true);
  if (MainMenuNameShown()) {
    run.found = true;
    // With CAPERWICK_KEEP_FRAMES set, the frame that showed the name is kept for a person to see.
    if (run.keepPicture && MainRenderer && MainRenderer->GetCapturedFrame()) {
      EXPECT_TRUE(WritePng(run.picture, *MainRenderer->GetCapturedFrame()));
    }
    return false;
  }
  // A click every half second of program time: ignored until the title is ready, then it opens the
  // main menu. The cursor is above the main menu's entries, so there a click chooses nothing.
  if (g_InputMgr) {
    if (run.frames % 30 == 0) g_InputMgr->LeftButtonDown(0.0f, 0.6f);
    if (run.frames % 30 == 1) g_InputMgr->LeftButtonUp();
  }
  return run.frames < 20000;
}

// The child process: the program with the language setting, to the main menu. Exit code 0 when the
// name was shown, 2 when the program never showed it, 3 when the language in use is not the one set.
int RunChild(const LanguageCase& c, const fs::path& home) {
  Run run;
  run.keepPicture = std::getenv("CAPERWICK_KEEP_FRAMES") != nullptr;
  run.picture = fs::path(::testing::TempDir()) / (std::string("main_menu_") + c.setting + ".png");
  StartSteppedProgram(home, Observe, &run, {.prepare = [&c](const fs::path& home) {
                        fs::create_directories(home / "config");
                        std::ofstream(home / "config" / "settings.conf") << "language = " << c.setting << "\n";
                      }});
  std::fprintf(stderr, "frames run: %u\n", run.frames);
  std::fflush(stderr);
  if (LanguageIndex != c.language) return 3;

  // The splash alone lasts 9 seconds of program time.
  if (run.found && run.frames < 9 * 60) return 4;
  return run.found ? 0 : 2;
}
}  // namespace

class LanguageStart : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(LanguageStart, MainMenuShowsItsTextsInTheLanguageSet) {
  const LanguageCase& c = GetParam();
  ScopedTempHome home;
  int status = 0;
  const std::string text =
      RunInChildProcess([&] { return RunChild(c, home.Path() / "profile"); }, home.Path() / "stderr.txt", &status);
  ASSERT_TRUE(WIFEXITED(status)) << text;
  EXPECT_EQ(WEXITSTATUS(status), 0) << c.setting << "\n" << text.substr(text.size() > 4000 ? text.size() - 4000 : 0);
}

INSTANTIATE_TEST_SUITE_P(AllLanguages, LanguageStart, ::testing::ValuesIn(kLanguages),
                         [](const ::testing::TestParamInfo<LanguageCase>& info) { return std::string(info.param.setting); });
