// Shared by the layout tests of on-screen text: each of the ten languages in turn, with its string
// tables and the generated screen font 0 the program draws that language's prompts and signs with,
// in the services' scope of a headless renderer.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Core/Language.h"
#include "Core/Memory.h"
#include "Core/Platform/OffscreenRenderer.h"
#include "Core/ScreenFontMgr.h"
#include "Core/StringTable.h"
#include "TestEnv.h"

// Runs `check` once per language with that language's tables and font 0 in g_ScreenFontMgr; the
// language in use and the fonts are put back afterwards.
inline void ForEveryLanguageFont(const std::function<void(u32 language)>& check) {
  SetThreadSlot(0, CurrentThreadId());
  ScopedTempHome home;
  OffscreenRenderer gl;
  ASSERT_TRUE(gl.Start(64, 36)) << gl.Error();
  const u32 previous = LanguageIndex;
  ScreenFontMgr* previousFonts = g_ScreenFontMgr;
  for (u32 language = 0; language < kLanguageCount; ++language) {
    SCOPED_TRACE("language " + std::to_string(language));
    LanguageIndex = language;
    ASSERT_EQ(CreateStringTables(language), 0u);
    ScreenFontMgr fonts(gl.Renderer());
    const ScreenFontChoice c = ScreenFontForLanguage(language, 0);
    ASSERT_EQ(fonts.CreateFont(0, c.name, c.vertexCapacity, c.immediateCapacity, c.pixelSize), 0u);
    g_ScreenFontMgr = &fonts;
    check(language);
    g_ScreenFontMgr = previousFonts;
  }
  LanguageIndex = previous;
  ASSERT_EQ(CreateStringTables(previous), 0u);
}
