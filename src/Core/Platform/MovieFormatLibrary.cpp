/*
 * Loads libavformat on demand and shares one table of its calls among the users. The first acquire
 * opens the library and looks up the calls, later ones just add to the count, and the release that
 * brings the count to zero unloads it. g_Lock guards the handle, table and count together.
 */
#include "Core/Platform/MovieFormatLibrary.h"

#include <dlfcn.h>

#include <mutex>
#include <string>

namespace {
std::mutex g_Lock;
void* g_Handle = nullptr;
unsigned g_Users = 0;
MovieFormatLibrary g_Calls;

template <class F>
bool Find(void* handle, const char* name, F* out) {
  *out = reinterpret_cast<F>(dlsym(handle, name));
  return *out != nullptr;
}
}  // namespace

const MovieFormatLibrary* AcquireMovieFormatLibrary(const char** why) {
  std::lock_guard<std::mutex> hold(g_Lock);
  if (g_Users > 0) {
    ++g_Users;
    return &g_Calls;
  }
  // The library of the major version the headers describe: another one's structures differ.
  const std::string name = "libavformat.so." + std::to_string(LIBAVFORMAT_VERSION_MAJOR);
  void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    *why = "the movie library (libavformat) is not installed";
    return nullptr;
  }
  // Lookups fill a local table, so g_Calls changes only when each call was found. On failure the
  // count stays 0 and the next acquire tries again.
  MovieFormatLibrary calls;
  const bool found = Find(handle, "avformat_open_input", &calls.avformat_open_input) &&
                     Find(handle, "avformat_find_stream_info", &calls.avformat_find_stream_info) &&
                     Find(handle, "av_find_best_stream", &calls.av_find_best_stream) &&
                     Find(handle, "av_guess_frame_rate", &calls.av_guess_frame_rate) &&
                     Find(handle, "av_read_frame", &calls.av_read_frame) &&
                     Find(handle, "av_seek_frame", &calls.av_seek_frame) &&
                     Find(handle, "avformat_seek_file", &calls.avformat_seek_file) &&
                     Find(handle, "avformat_close_input", &calls.avformat_close_input);
  if (!found) {
    dlclose(handle);
    *why = "the movie library (libavformat) lacks a call this program makes";
    return nullptr;
  }
  g_Handle = handle;
  g_Calls = calls;
  g_Users = 1;
  return &g_Calls;
}

void ReleaseMovieFormatLibrary() {
  std::lock_guard<std::mutex> hold(g_Lock);
  if (g_Users == 0) return;
  if (--g_Users > 0) return;
  dlclose(g_Handle);
  g_Handle = nullptr;
  // Clears the table because its pointers lead into the unloaded library. A table pointer must
  // therefore not be used after its release.
  g_Calls = MovieFormatLibrary();
}

bool MovieFormatLibraryLoaded() {
  std::lock_guard<std::mutex> hold(g_Lock);
  return g_Handle != nullptr;
}
