// The layers of the source tree (src/README.md): every include of src/ goes to its own layer or a
// lower one unless it is on the list of allowed upward includes below, no library header is
// included outside Core/Platform, and the map names every folder. The checker also runs on small
// trees of its own, so that a fault it should find is seen to be found.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "TestEnv.h"

namespace fs = std::filesystem;

namespace {

// The folders of src/ and their layers, lowest first. A folder takes in its subfolders unless it is
// marked flat (Core and Nodes: their subfolders are layers of their own, listed apart).
struct Folder {
  const char* path;
  int layer;
  bool flat;
};
const std::vector<Folder> kFolders = {
    {"Core", 0, true},
    {"Core/Platform", 0, false},
    {"Pieces", 1, false},
    {"Nodes", 2, true},
    {"Online", 3, false},
    {"Nodes/GameNodes", 4, false},  // with Player, Objects and AI
    {"Nodes/MenuNodes", 5, false},
    {"Nodes/EditorNodes", 6, false},
};

// Include paths that name a header of a library only the platform layer may use: SDL, GL and
// epoxy, OpenAL, FFmpeg, ENet, libcurl, SQLite, libpq, libpng, libjpeg, zlib, Opus, FreeType,
// nlohmann-json, Xlib.
const std::vector<std::string> kLibraryHeaders = {
    "SDL",    "GL/",       "GLES",     "EGL/",      "epoxy/",     "AL/",         "libav",  "libsw",   "enet/",
    "enet.h", "curl/",     "sqlite3",  "png.h",     "pngconf.h",  "libpng",      "jpeglib.h", "jerror.h",
    "jconfig.h", "jmorecfg.h", "turbojpeg.h", "zlib.h", "zconf.h", "opus", "ft2build.h", "freetype", "nlohmann/",
    "libpq-fe.h", "X11/"};

// An upward include the design needs: files matching `from` (relative to src/; * is any name part,
// ** any run of folders) may include headers of the folder `to`, or the one header `to` names.
struct Allowed {
  const char* from;
  const char* to;
  const char* reason;
};
const std::vector<Allowed> kAllowed = {
    // The program's entry points sit at the bottom but drive everything.
    {"Core/GameMain.cpp", "Nodes", "the start-up creates every service node and puts it in the frame lists"},
    {"Core/GameMain.cpp", "Nodes/GameNodes", "the start-up creates the trigger manager"},
    {"Core/GameMain.cpp", "Nodes/MenuNodes",
     "the start-up creates the message overlay, the unlock popup and the title menu"},
    {"Core/GameMain.cpp", "Online",
     "the start-up creates the save-data manager, applies its audio settings and names its faces-option reader"},
    {"Core/GameMain.cpp", "Pieces",
     "the start-up creates the asset factory and the level background's buffers and names the pieces' links "
     "to the services above them (the curtains' sound player, the player pieces' faces option)"},
    {"Core/FrameTick.cpp", "Nodes", "the frame loop walks the update and render lists of nodes"},
    {"Core/WindowProc.cpp", "Nodes/MenuNodes/KeyboardHelper.h",
     "the window procedure hands keys and characters to the text-entry helper"},
    {"Core/WindowProc.cpp", "Pieces/AssetFactory.h",
     "Alt+Enter switches the screen mode only once every asset has loaded"},
    // Services that report through the message overlay and the unlock popup.
    {"Online/PlatformSaveGame.cpp", "Nodes/MenuNodes/ErrorMenuNode.h",
     "save and load failures are shown by the message overlay"},
    {"Nodes/GameNodes/**", "Nodes/MenuNodes/ErrorMenuNode.h",
     "the level reports save errors through the message overlay"},
    {"Online/SaveDataProgress.cpp", "Nodes/MenuNodes/UnlockedMenuNode.h",
     "a newly unlocked head is announced by the unlock popup"},
    {"Online/SaveDataInventory.cpp", "Nodes/MenuNodes/ErrorMenuNode.h",
     "refused and timed-out item requests are shown by the message overlay's service notice"},
    {"Nodes/GameNodes/**/TradeMenu.cpp", "Nodes/MenuNodes/UnlockedMenuNode.h",
     "the trade menu draws heads with the menus' shared player piece"},
    // Calls the platform classes' own operations make.
    {"Core/Platform/PlatformVideo.cpp", "Nodes/AudioNode.h",
     "PlatformVideo::Open takes the audio node and plays the movie's sound through its engine"},
    {"Core/Platform/Services/PlatformDashboard.cpp", "Online/SaveDataManager.h",
     "the dashboard's SetPrimaryPlayer passes the primary player on to the save data"},
    // Shared helpers that live above the code using them; moving the file down removes the entry.
    {"Core/InputMgr.h", "Nodes/PriorityList.h",
     "the input manager keeps its bindings in PriorityLists, which live in Nodes"},
    {"Core/Platform/Services/PlatformLeaderboard.cpp", "Online/TaskQueue.h",
     "the leaderboards step their uploads through a TaskQueue, which lives in Online"},
    {"Core/Platform/Services/PlatformUGCMgr.h", "Online/PlaylistRecord.h",
     "a Workshop entry holds a downloaded playlist record, checked against the record's one layout"},
    {"Core/Platform/Services/PlatformUGCMgr.cpp", "Nodes/MenuNodes/PlaylistTags.h",
     "an entry's category codes are read from its tag text by the tags' own table"},
    {"Core/Platform/Services/PlatformUGCMgr.cpp", "Online/PlatformSaveGame.h",
     "the save file is named so that it is never shared"},
};

struct Include {
  std::string file;    // relative to src/
  int line = 0;
  std::string target;  // as written
  bool angled = false;
};

bool IsSource(const fs::path& p) {
  const std::string e = p.extension().string();
  return e == ".h" || e == ".hpp" || e == ".cpp" || e == ".cc" || e == ".inc" || e == ".inl";
}

std::string Relative(const fs::path& file, const fs::path& root) {
  return file.lexically_relative(root).generic_string();
}

std::vector<Include> ReadIncludes(const fs::path& root) {
  static const std::regex kInclude(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  std::vector<Include> out;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file() || !IsSource(entry.path())) continue;
    std::ifstream in(entry.path());
    std::string text;
    for (int n = 1; std::getline(in, text); ++n) {
      std::smatch m;
      if (std::regex_search(text, m, kInclude)) out.push_back({Relative(entry.path(), root), n, m[2], m[1] == "<"});
    }
  }
  std::sort(out.begin(), out.end(), [](const Include& a, const Include& b) {
    return a.file != b.file ? a.file < b.file : a.line < b.line;
  });
  return out;
}

bool StartsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

// The folder of kFolders that holds a path relative to src/; null for none.
const Folder* FolderOf(const std::string& path) {
  const Folder* best = nullptr;
  for (const Folder& f : kFolders) {
    const std::string prefix = std::string(f.path) + "/";
    if (!StartsWith(path, prefix)) continue;
    if (f.flat && path.find('/', prefix.size()) != std::string::npos) continue;
    if (!best || std::string(f.path).size() > std::string(best->path).size()) best = &f;
  }
  return best;
}

bool IsLibraryHeader(const std::string& target) {
  return std::any_of(kLibraryHeaders.begin(), kLibraryHeaders.end(),
                     [&](const std::string& prefix) { return StartsWith(target, prefix); });
}

// from with * (within one name) and ** (any run of folders, also none).
bool MatchesPattern(const std::string& pattern, const std::string& path) {
  std::string re;
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '*' && i + 1 < pattern.size() && pattern[i + 1] == '*') {
      const bool folders = i + 2 < pattern.size() && pattern[i + 2] == '/';
      re += folders ? "(.*/)?" : ".*";
      i += folders ? 2 : 1;
    } else if (c == '*') {
      re += "[^/]*";
    } else {
      if (std::string("\\^$.|?+()[]{}").find(c) != std::string::npos) re += '\\';
      re += c;
    }
  }
  return std::regex_match(path, std::regex(re));
}

bool AllowsTarget(const Allowed& a, const std::string& target, const Folder* targetFolder) {
  const std::string to = a.to;
  if (to.size() > 2 && to.substr(to.size() - 2) == ".h") return target == to;
  return targetFolder && to == targetFolder->path;
}

struct Findings {
  std::vector<std::string> faults;
  std::vector<bool> used;  // per allowed entry
};

// Checks every include of the tree at root against the layers, the library rule and the list.
Findings CheckTree(const fs::path& root, const std::vector<Allowed>& allowed) {
  Findings f;
  f.used.assign(allowed.size(), false);
  for (const Include& inc : ReadIncludes(root)) {
    const std::string where = inc.file + ":" + std::to_string(inc.line) + ": ";
    const Folder* from = FolderOf(inc.file);
    if (!from) {
      f.faults.push_back(where + "the file is in no folder of the layers (add the folder to this test and to "
                                 "src/README.md)");
      continue;
    }
    if (IsLibraryHeader(inc.target)) {
      if (from->path != std::string("Core/Platform"))
        f.faults.push_back(where + "library header <" + inc.target + "> outside Core/Platform");
      continue;
    }
    if (inc.angled) continue;  // the standard library and the system
    const Folder* to = FolderOf(inc.target);
    if (!to) {
      f.faults.push_back(where + "\"" + inc.target + "\" names no folder of the layers (write includes from src/)");
      continue;
    }
    if (to->layer <= from->layer) continue;
    bool ok = false;
    for (size_t k = 0; k < allowed.size(); ++k) {
      if (MatchesPattern(allowed[k].from, inc.file) && AllowsTarget(allowed[k], inc.target, to)) {
        f.used[k] = true;
        ok = true;
      }
    }
    if (!ok)
      f.faults.push_back(where + std::string(from->path) + " includes \"" + inc.target + "\" of the higher layer " +
                         to->path + " (move the declaration down, pass a pointer or use an interface)");
  }
  return f;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += "  " + l + "\n";
  return out;
}

// A small tree of the test's own under a temporary folder.
class Tree {
 public:
  Tree() : m_Root(m_Home.Path() / "src") {}
  Tree& File(const std::string& path, const std::string& text) {
    fs::create_directories((m_Root / path).parent_path());
    std::ofstream(m_Root / path) << text;
    return *this;
  }
  const fs::path& Root() const { return m_Root; }

 private:
  ScopedTempHome m_Home;
  fs::path m_Root;
};

}  // namespace

TEST(IncludeLayers, TheSourceTreeKeepsItsLayers) {
  const fs::path src = SourceDir() / "src";
  ASSERT_TRUE(fs::is_directory(src)) << src;
  const Findings f = CheckTree(src, kAllowed);
  EXPECT_TRUE(f.faults.empty()) << f.faults.size() << " include faults:\n" << Joined(f.faults);
  // An entry that matches nothing any more is taken off the list, so that it stays short and true.
  for (size_t k = 0; k < kAllowed.size(); ++k)
    EXPECT_TRUE(f.used[k]) << "allowed include no longer needed: " << kAllowed[k].from << " -> " << kAllowed[k].to;
}

TEST(IncludeLayers, TheMapNamesEveryFolder) {
  const fs::path src = SourceDir() / "src";
  std::ifstream in(src / "README.md");
  ASSERT_TRUE(in) << "src/README.md is missing";
  std::stringstream text;
  text << in.rdbuf();
  const std::string map = text.str();
  // The folder's path as a whole word: not part of a longer name or path.
  auto names = [&map](const std::string& folder) {
    auto isPathChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '/'; };
    for (size_t at = map.find(folder); at != std::string::npos; at = map.find(folder, at + 1)) {
      const size_t end = at + folder.size();
      if ((at == 0 || !isPathChar(map[at - 1])) && (end == map.size() || !isPathChar(map[end]))) return true;
    }
    return false;
  };
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    if (!entry.is_directory()) continue;
    const std::string folder = Relative(entry.path(), src);
    EXPECT_TRUE(names(folder)) << "src/README.md has no word on " << folder;
  }
}

TEST(IncludeLayers, TheCheckFindsWhatItShould) {
  struct Case {
    const char* what;
    const char* file;
    const char* text;
    const char* fault;  // part of the expected message; empty when the include is fine
  };
  const Case cases[] = {
      {"own layer", "Nodes/GameNodes/Map.cpp", "#include \"Nodes/GameNodes/Camera.h\"\n", ""},
      {"lower layer", "Nodes/MenuNodes/Menu.cpp", "#include \"Online/Save.h\"\n#include \"Pieces/Box.h\"\n", ""},
      {"a subfolder takes its folder's layer", "Nodes/GameNodes/AI/Cat.cpp", "#include \"Nodes/MenuNodes/Menu.h\"\n",
       "higher layer Nodes/MenuNodes"},
      {"Core with its platform layer", "Core/Clock.cpp", "#include \"Core/Platform/Threads.h\"\n", ""},
      {"the platform layer's libraries", "Core/Platform/Window.cpp", "#include <SDL.h>\n#include <epoxy/gl.h>\n", ""},
      {"standard headers", "Pieces/Box.cpp", "#include <vector>\n# include <cstdio>\n", ""},
      {"library outside the platform layer", "Pieces/Face.cpp", "#include <png.h>\n", "library header <png.h>"},
      {"quoted library header", "Nodes/Audio.cpp", "#include \"AL/al.h\"\n", "library header <AL/al.h>"},
      {"FFmpeg", "Online/Movie.cpp", "  #include <libavcodec/avcodec.h>\n", "outside Core/Platform"},
      {"upward", "Pieces/Door.cpp", "#include \"Nodes/GameNodes/Map.h\"\n",
       "Pieces includes \"Nodes/GameNodes/Map.h\""},
      {"Nodes is only its own files", "Nodes/Audio.cpp", "#include \"Nodes/GameNodes/Camera.h\"\n", "higher layer"},
      {"allowed by pattern and header", "Pieces/Menus/Prompt.cpp", "#include \"Nodes/KeyPrompts.h\"\n", ""},
      {"the pattern allows one header only", "Pieces/Menus/Prompt.cpp", "#include \"Nodes/Audio.h\"\n", "higher layer"},
      {"allowed by folder", "Core/Main.cpp", "#include \"Online/Save.h\"\n", ""},
      {"a folder of no layer", "Tools/Thing.cpp", "#include \"Core/Log.h\"\n", "in no folder of the layers"},
      {"an include not written from src/", "Core/Log.cpp", "#include \"Log.h\"\n", "write includes from src/"},
      {"a commented include is no include", "Pieces/Box.cpp", "// #include \"Nodes/Audio.h\"\n", ""},
  };
  const std::vector<Allowed> allowed = {
      {"Pieces/**/Prompt.cpp", "Nodes/KeyPrompts.h", "test"},
      {"Core/Main.cpp", "Online", "test"},
      {"Core/Unused.cpp", "Online", "test"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Tree tree;
    tree.File(c.file, c.text);
    const Findings f = CheckTree(tree.Root(), allowed);
    if (std::string(c.fault).empty()) {
      EXPECT_TRUE(f.faults.empty()) << Joined(f.faults);
    } else {
      ASSERT_EQ(f.faults.size(), 1u) << Joined(f.faults);
      EXPECT_NE(f.faults[0].find(c.fault), std::string::npos) << f.faults[0];
      EXPECT_EQ(f.faults[0].rfind(std::string(c.file) + ":", 0), 0u) << f.faults[0];
    }
  }
  // The entries that allowed something are marked used; the others are not.
  Tree tree;
  tree.File("Pieces/Prompt.cpp", "#include \"Nodes/KeyPrompts.h\"\n");
  tree.File("Core/Main.cpp", "#include \"Online/Save.h\"\n");
  const Findings f = CheckTree(tree.Root(), allowed);
  EXPECT_TRUE(f.faults.empty()) << Joined(f.faults);
  EXPECT_EQ(f.used, (std::vector<bool>{true, true, false}));
}
