// Whole-file reads of the game's data under the data folder (DataFolder()), and GameDataFile, the
// holder of one such file. Names use the game's '\' separators ("Sounds\Music1.wma"); they are
// translated here, and a name that could reach outside the data folder is refused.
#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "Core/Memory.h"
#include "Core/Types.h"

class PlatformRenderer;

class PlatformFileIO {
 public:
  // Reads the data folder's file `name` whole into a new block of the calling thread's arena,
  // counted under `tag`. 0 on success (the caller frees the block with FreeFileData on the same
  // thread); 1 on any failure (missing, empty, not readable, no memory, short read, or a name that
  // is absolute, holds a ".." part or is too long), with *data left as it was and *size 0.
  [[nodiscard]] static u32 ReadWholeFile(const char16_t* name, void** data, u32* size, u32 tag);
  // The same with an 8-bit name, widened first (at most 1023 characters).
  [[nodiscard]] static u32 ReadWholeFileA(const char* name, void** data, u32* size, u32 tag);
  static void FreeFileData(void* data);
  // Why the calling thread's last failed read failed, for its caller's log line: kReadNotFound,
  // kReadEmpty, or another short reason ("Permission denied", "not a regular file", ...). Empty
  // after a read that succeeded.
  static const std::string& LastReadFailure();
  static bool LastReadWasNotFound() { return LastReadFailure() == kReadNotFound; }
  static constexpr const char* kReadNotFound = "not found";
  static constexpr const char* kReadEmpty = "empty";

  // The path in the data folder that a game name stands for, or nothing for a name that is empty,
  // absolute (a leading separator or a drive letter), holds a "." or ".." part, a NUL or a control
  // character, or is longer than the 1023 units of the original path.
  static std::optional<std::filesystem::path> DataPath(const char16_t* name);
};

// One whole data file: data and size, null and 0 when nothing is held. The holder itself lives in
// the creating thread's arena, as the file's bytes do; free it on that thread.
class GameDataFile : public HeapObject {
 public:
  GameDataFile() {}
  ~GameDataFile() { Release(); }
  GameDataFile(const GameDataFile&) = delete;
  GameDataFile& operator=(const GameDataFile&) = delete;

  // Reads "name" under the data folder (tag MapNode); the owner is not used. A failed read leaves
  // the holder empty. Any file held before is released first.
  void Load(PlatformRenderer* owner, const char* name);
  void Release();

  u8* Data() const { return m_Data; }
  u32 Size() const { return m_Size; }

 private:
  u8* m_Data = nullptr;
  u32 m_Size = 0;
};
