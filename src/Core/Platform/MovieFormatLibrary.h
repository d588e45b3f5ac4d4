// FFmpeg's container library (libavformat), loaded while a movie is open rather than at the
// program's start: only the movie decoder reads containers, and the library brings some twenty
// libraries of its own (network protocols, disc and tracker formats) that nothing else uses.
#pragma once
extern "C" {
#include <libavformat/avformat.h>
}

// The library's calls the movie decoder makes.
struct MovieFormatLibrary {
  decltype(&::avformat_open_input) avformat_open_input = nullptr;
  decltype(&::avformat_find_stream_info) avformat_find_stream_info = nullptr;
  decltype(&::av_find_best_stream) av_find_best_stream = nullptr;
  decltype(&::av_guess_frame_rate) av_guess_frame_rate = nullptr;
  decltype(&::av_read_frame) av_read_frame = nullptr;
  decltype(&::av_seek_frame) av_seek_frame = nullptr;
  decltype(&::avformat_seek_file) avformat_seek_file = nullptr;
  decltype(&::avformat_close_input) avformat_close_input = nullptr;
};

// Loads the library at the first acquire (the one whose major version the program was built with)
// and gives its calls; null, with the reason in *why, when it is not there or lacks one of them.
// Every table given is released once; the library is unloaded after the last. Any thread.
[[nodiscard]] const MovieFormatLibrary* AcquireMovieFormatLibrary(const char** why);
void ReleaseMovieFormatLibrary();
// Whether the library is loaded by this program now (tests, memory reports).
bool MovieFormatLibraryLoaded();
