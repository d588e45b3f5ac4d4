// The narrator's lines under a playing movie. Whoever plays a movie with narration (the chapter
// movies, the opening and the ending, the cinematics inside levels) makes one node with the movie's
// subtitle id beside its PlatformVideo and deletes it when the movie ends. The node times its lines
// by the movie's own clock (current frame / frame rate), so the text keeps in step with the picture
// whatever the game's frame rate; with no movie open it times them by the time since it started.
// Each line is drawn centred near the top of the screen on a box, in the player's language with the
// subtitle font (screen font 1), while the player has subtitles on.
#pragma once
#include "Core/StringTable.h"
#include "Core/Types.h"
#include "Nodes/FramePriorities.h"
#include "Nodes/ObjectNode.h"

class SubTitleBoxPiece;

// One movie's narration: a run of lines of the subtitle table and the times (seconds into the movie)
// at which they change. Cue k is when line k + 1 appears; the last cue is when the last line goes.
struct SubtitleMovie {
  u32 firstLine;
  u32 lineCount;
  const f32* cues;  // lineCount + 1 times, rising strictly
};

constexpr u32 kSubtitleMovieCount = 13;
// By subtitle id: 0 the opening movie, 4 to 10 the chapter movies, 12 the ending, and 1, 2, 3 and 11
// the cinematics inside levels.
extern const SubtitleMovie kSubtitleMovies[kSubtitleMovieCount];

class SubTitlesNode : public ObjectNode {
 public:
  static constexpr i32 kUpdatePriority = kSubtitlesUpdatePriority;
  static constexpr i32 kRenderPriority = kSubtitlesRenderPriority;
  static constexpr i32 kSubtitleFont = 1;

  // Puts itself into both lists, reads the subtitle table in the current language and takes the
  // subtitle box template (without it, lines are drawn without their box).
  explicit SubTitlesNode(u32 subtitleId);
  // Takes itself out of both lists.
  ~SubTitlesNode() override;
  SubTitlesNode(const SubTitlesNode&) = delete;
  SubTitlesNode& operator=(const SubTitlesNode&) = delete;

  // Reads the movie's time and passes at most one cue a frame, so lines whose cues pass in the same
  // frame still show for a frame each. Returns 0.
  int Update(f32 dt) override;
  // Draws the current line while subtitles are on. Returns 0.
  int Render(int pass, f32 value) override;
  int OnEvent(int id, u64 param) override { return 0; }

  // How a line of a measured width is drawn: a line wider than the box's room is squeezed to it.
  struct LineLayout {
    f32 textScaleX;
    f32 boxScaleX;
  };
  static constexpr f32 kMaxLineWidth = 2.0f;
  static constexpr f32 kFullBoxScale = 2.4f;
  static constexpr f32 kMinBoxScale = 0.2f;
  static LineLayout LayoutLine(f32 width, f32 sx);

  u32 GetSubtitleId() const { return m_SubtitleId; }
  f32 GetMovieTime() const { return m_MovieTime; }
  u32 GetCueIndex() const { return m_CueIndex; }
  // The subtitle table id of the line the cue index selects, or -1 when none shows (before the first
  // cue, after the last, or for an unknown subtitle id); subtitles on or off alike.
  i32 GetCurrentLine() const;
  // The current line's text in the node's language; null when none shows.
  const char16_t* GetCurrentText() const;

 protected:
  // The movie's time in seconds: the playing movie's frame / its frame rate. False when no movie is
  // open. Tests put their own clock here.
  virtual bool ReadMovieTime(f64* seconds) const;

 private:
  u32 m_SubtitleId;
  f32 m_MovieTime = 0;
  u32 m_CueIndex = 0;
  StringTable m_Lines;
  SubTitleBoxPiece* m_Box = nullptr;
};
