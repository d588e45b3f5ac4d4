// The online-services stand-in: start and shutdown, callbacks delivered inside the frame tick,
// the player's identity and the flat namespace of cloud files in the player's folder.
#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Core/Types.h"

class PlatformServices {
 public:
  enum class StartupFailure {
    None,
    FolderUnusable,  // the folder cannot be made or written, or its user id cannot be read or kept
    FolderInUse,     // another running instance holds the folder's lock
  };

  // Opens the player's folder (and its cloud folder), takes the folder's lock for this process,
  // removes temporary files an interrupted write left, and reads or makes the user id (made only when
  // there is no id file; one that cannot be read or holds no whole id is left as it is and fails the
  // start). False with the folder named in `error`, the kind of failure in `failure` and what is
  // wrong, naming the path ("/home/p/.local/share/caperwick/cloud is a file, not a folder"), in
  // `cause` when any of it fails.
  [[nodiscard]] static bool Startup(std::string* error, StartupFailure* failure = nullptr,
                                    std::string* cause = nullptr);
  // Lets go of the folder's lock.
  static void Shutdown();
  static bool IsRunning();

  // Queues work to run on the main thread at the next RunCallbacks (a later frame than the post).
  static void PostCallback(std::function<void()> callback);
  // Runs every callback queued before this call; those queued meanwhile wait for the next call.
  static void RunCallbacks();

  // A stable 64-bit id made once per profile and kept in its folder; never changes for a profile.
  static u64 GetUserId();
  // The persona name: the "persona_name" setting, else the login name.
  static std::string GetPersonaName();

  // Replaces a file of the player's folder the way cloud files are written: a temporary file of this
  // write beside it, flushed to disk and renamed over it (temporaries a killed write left are removed
  // at the next start). False, with the old file in place, when any step fails.
  static bool WriteFileAtomic(const std::string& path, const void* data, size_t size);
};

// Cloud files: one flat namespace of files in the profile's cloud folder.
class PlatformCloudStorage {
 public:
  // A cloud file name is 1..255 characters of letters, digits, '_', '-' and '.', not starting with '.'.
  static bool IsValidName(const std::string& name);
  static bool IsAvailable();
  static bool FileExists(const std::string& name);
  // The file's size, or -1 when it does not exist or the name is refused.
  static i64 GetFileSize(const std::string& name);
  // Reads up to `capacity` bytes; returns the number read, or -1 on failure.
  [[nodiscard]] static i64 FileRead(const std::string& name, void* data, u32 capacity);
  // Replaces the file atomically: a temporary file of this write alone in the same folder, flushed to
  // disk and renamed over the file. An interrupted write leaves the old file, and two writers of one
  // file each leave a whole file.
  [[nodiscard]] static bool FileWrite(const std::string& name, const void* data, u32 size);
  [[nodiscard]] static bool FileDelete(const std::string& name);
  static std::vector<std::string> ListFiles();
};

// Replaces the file atomically: a temporary file beside it (a hidden name of this write alone),
// flushed to disk and renamed over the file. False when any step fails; the old file then stays.
bool WriteFileAtomic(const std::filesystem::path& path, const void* data, size_t size);
