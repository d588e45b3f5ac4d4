// Whole-file reads under the data folder: success, each failure, the game's '\' names, and names
// that try to leave the folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Core/Memory.h"
#include "Core/Platform/PlatformFileIO.h"
#include "TestEnv.h"

namespace fs = std::filesystem;

namespace {
// Builds a small data folder in a temporary home, points CAPERWICK_DATA at it and reads files back
// through PlatformFileIO and GameDataFile. Buffers come from the arena of thread slot 0, so the
// test thread must own that slot before the first read. Raw reads are paired with FreeFileData,
// while GameDataFile releases its own buffer.
constexpr u32 kFileTag = u32(MemTag::PlatformFileIO);

class FileIOTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetThreadSlot(0, CurrentThreadId());
    m_Data = home.Path() / "GameData";
    fs::create_directories(m_Data / "Sounds");
    Write(m_Data / "Sounds" / "Jump.wma", "jump!");
    Write(m_Data / "empty.bin", "");
    Write(m_Data / "top.txt", "top");
    Write(home.Path() / "secret.txt", "secret");  // beside the data folder, not in it
    // The old value is copied before setenv replaces it, because the pointer from getenv may not
    // survive that call.
    if (const char* prev = std::getenv("CAPERWICK_DATA")) m_Previous = prev;
    setenv("CAPERWICK_DATA", m_Data.c_str(), 1);
  }
  void TearDown() override {
    // An empty string stands for "was not set", so a variable that was set but empty is also
    // removed here.
    if (m_Previous.empty()) unsetenv("CAPERWICK_DATA");
    else setenv("CAPERWICK_DATA", m_Previous.c_str(), 1);
  }
  static void Write(const fs::path& p, const std::string& s) { std::ofstream(p, std::ios::binary) << s; }

  ScopedTempHome home;
  fs::path m_Data;
  std::string m_Previous;
};

TEST_F(FileIOTest, ReadsAWholeFileByItsGameName) {
  void* data = nullptr;
  u32 size = 99;
  ASSERT_EQ(PlatformFileIO::ReadWholeFileA("Sounds\\Jump.wma", &data, &size, kFileTag), 0u);
  EXPECT_EQ(size, 5u);
  EXPECT_EQ(std::string(static_cast<char*>(data), size), "jump!");
  EXPECT_TRUE(ThreadArena(0)->Contains(data));
  PlatformFileIO::FreeFileData(data);

  data = nullptr;
  // The size pointer is optional, and both the folder and the file name differ in case from those
  // on disk.
  EXPECT_EQ(PlatformFileIO::ReadWholeFile(u"sounds\\JUMP.WMA", &data, nullptr, kFileTag), 0u) << "case is ignored";
  PlatformFileIO::FreeFileData(data);
}

TEST_F(FileIOTest, FailuresReturnOneAndLeaveThePointer) {
  int marker = 0;
  // An empty file counts as a failure, and so does a folder, with or without the trailing
  // separator.
  for (const char* name : {"empty.bin", "missing.bin", "Sounds", "Sounds\\"}) {
    void* data = &marker;
    u32 size = 7;
    EXPECT_EQ(PlatformFileIO::ReadWholeFileA(name, &data, &size, kFileTag), 1u) << name;
    EXPECT_EQ(data, &marker) << name;
    // The size is cleared on failure although the data pointer is left alone.
    EXPECT_EQ(size, 0u) << name;
  }
}

TEST_F(FileIOTest, NamesThatLeaveTheDataFolderAreRefused) {
  std::string absolute = (home.Path() / "secret.txt").string();
  std::string longName(1015, 'a');
  // Several of these would reach a real file if they were followed: "Sounds\..\..\secret.txt"
  // climbs to the home folder, and "\top.txt" has a namesake in the data folder. Their refusal
  // therefore comes from the form of the name and not from a missing file.
  for (const std::string& name :
       {std::string("..\\secret.txt"), std::string("../secret.txt"), std::string("Sounds\\..\\..\\secret.txt"),
        std::string("Sounds/../../secret.txt"), absolute, std::string("\\top.txt"), std::string("/top.txt"),
        std::string("C:\\top.txt"), std::string(".\\top.txt"), std::string("top.txt\n"), longName,
        std::string("")}) {
    void* data = nullptr;
    EXPECT_EQ(PlatformFileIO::ReadWholeFileA(name.c_str(), &data, nullptr, kFileTag), 1u) << name;
    EXPECT_EQ(data, nullptr) << name;
  }
  EXPECT_EQ(PlatformFileIO::ReadWholeFile(nullptr, nullptr, nullptr, kFileTag), 1u);
  // A ".." inside a name is just a character, and "a\\\\b" skips the empty part.
  EXPECT_TRUE(PlatformFileIO::DataPath(u"Sounds\\\\Jump.wma").has_value());
  // No file "a..b" was created: DataPath only builds the path and does not ask for the file to
  // exist.
  EXPECT_EQ(PlatformFileIO::DataPath(u"a..b").value(), m_Data / "a..b");
}

TEST_F(FileIOTest, GameDataFileHoldsAndReleasesOneFile) {
  GameDataFile* file = new GameDataFile();
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->Data(), nullptr);
  file->Load(nullptr, "top.txt");
  ASSERT_NE(file->Data(), nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(file->Data()), file->Size()), "top");
  file->Load(nullptr, "missing.txt");  // the old file is released; a failed read holds nothing
  EXPECT_EQ(file->Data(), nullptr);
  EXPECT_EQ(file->Size(), 0u);
  file->Load(nullptr, "Sounds\\Jump.wma");
  // Counted while the file is loaded, so the delete must give back two blocks. The holder is one
  // of them, which means that new GameDataFile also draws on this arena.
  const u32 liveBefore = ThreadArena(0)->Stats(1).count;
  delete file;
  EXPECT_EQ(ThreadArena(0)->Stats(1).count, liveBefore - 2) << "the data and the holder";
}
}  // namespace
