// Players' face pictures: which files of the face folder are taken, the 60-face limit, remote faces
// following the option, and who releases which texture (a texture still shown is never released, the
// template gives back only its own images, an override load reads no faces).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "AssetsTestSupport.h"
#include "Core/Platform/ImageCodec.h"
#include "Online/SaveDataManager.h"
#include "Pieces/Player/PlayerPiece.h"
#include "SceneTestSupport.h"

namespace {

// A picture of one colour; the first byte of the red channel tells pictures apart.
void WriteFace(const std::filesystem::path& path, u8 red, u32 side = 128) {
  Image image;
  image.width = image.height = side;
  image.pixels.assign(size_t(side) * side * 4, 0);
  for (size_t i = 0; i < image.pixels.size(); i += 4) {
    image.pixels[i] = red;
    image.pixels[i + 1] = 40;
    image.pixels[i + 2] = 200;
    image.pixels[i + 3] = 255;
  }
  ASSERT_TRUE(WritePng(path, image)) << path;
}

std::vector<u8> Pixels(u8 red) {
  std::vector<u8> p(UserFaceImage::kBytes);
  for (size_t i = 0; i < p.size(); i += 4) p[i] = red, p[i + 1] = 1, p[i + 2] = 2, p[i + 3] = 255;
  return p;
}

class FaceTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    m_Faces = m_Home.Path() / "faces";
    std::filesystem::create_directories(m_Faces);
    m_TexturesBefore = m_Device->texturesAlive;
  }
  void TearDown() override {
    m_Copies.clear();
    m_Template.reset();
    PlayerPiece::ReleaseUserFaces();
    // Every texture made for the puppet and its faces has been given back exactly once: neither the
    // template's images nor a face released twice, nor one left behind.
    EXPECT_EQ(m_Device->texturesAlive, m_TexturesBefore);
    std::map<u32, int> made, released;
    for (const std::string& call : m_Device->calls) {
      u32 name = 0;
      if (std::sscanf(call.c_str(), "CreateTexture %u", &name) == 1)
        ++made[name];
      else if (std::sscanf(call.c_str(), "DestroyTexture %u", &name) == 1)
        ++released[name];
    }
    EXPECT_EQ(made, released);
    SceneTest::TearDown();
  }
  PlayerPiece* LoadTemplate() {
    m_Template = std::make_unique<PlayerPiece>();
    EXPECT_EQ(m_Template->Load(m_Renderer.get(), "LittleGuyAnims"), 0);
    return m_Template.get();
  }
  PlayerPiece* Copy() {
    m_Copies.push_back(std::make_unique<PlayerPiece>(*m_Template));
    return m_Copies.back().get();
  }

  std::filesystem::path m_Faces;
  u32 m_TexturesBefore = 0;
  std::unique_ptr<PlayerPiece> m_Template;
  std::vector<std::unique_ptr<PlayerPiece>> m_Copies;
};

}  // namespace

TEST(UserFaceFiles, NamesEndingInPngInAnyCase) {
  for (const char* name : {"face.png", "FACE.PNG", "Mixed.Png", "a.pNg", ".png"})
    EXPECT_TRUE(IsUserFaceFileName(name)) << name;
  for (const char* name : {"face.pngx", "face.jpg", "png", "face.png.txt", "facepng", ""})
    EXPECT_FALSE(IsUserFaceFileName(name)) << name;
}

TEST_F(FaceTest, TheFolderGivesItsPicturesOfTheRightSize) {
  WriteFace(m_Faces / "Alice.PNG", 10);
  WriteFace(m_Faces / "bob.png", 20);
  WriteFace(m_Faces / "CAROL.pNg", 30);
  WriteFace(m_Faces / "small.png", 40, 64);  // wrong size: skipped, uses no slot
  WriteFace(m_Faces / "large.png", 50, 256);
  WriteFace(m_Faces / "picture.txt", 60);  // a picture, but not by its name
  std::ofstream(m_Faces / "broken.png") << "this is not a PNG file";
  std::ofstream(m_Faces / "empty.png");
  {
    // A picture of the right size whose pixel data is cut off.
    WriteFace(m_Faces / "cut.png", 80);
    const auto size = std::filesystem::file_size(m_Faces / "cut.png");
    std::filesystem::resize_file(m_Faces / "cut.png", size / 2);
  }
  std::filesystem::create_directories(m_Faces / "folder.png");
  WriteFace(m_Faces / "folder.png" / "inside.png", 70);  // not searched

  PlayerPiece* tmpl = LoadTemplate();
  EXPECT_EQ(PlayerPiece::GetUserFaceCount(), 0u);  // the build's data has no face folder
  LogCapture log;
  tmpl->LoadUserFaces(m_Faces);
  ASSERT_EQ(PlayerPiece::GetUserFaceCount(), 3u);
  EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();  // the files skipped are skipped quietly
  std::set<int> reds;
  for (u32 i = 0; i < 3; ++i) {
    ASSERT_NE(PlayerPiece::UserFacePixels[i], nullptr);
    const u8* p = PlayerPiece::UserFacePixels[i]->pixels;
    reds.insert(p[0]);
    EXPECT_EQ(p[1], 40);  // kept as R, G, B, A
    EXPECT_EQ(p[2], 200);
    EXPECT_EQ(p[3], 255);
    // Installed in the slot of its acceptance order.
    ASSERT_NE(PlayerPiece::UserFaceTextures[i], nullptr);
    EXPECT_EQ(PlayerPiece::GetShownFace(i), PlayerPiece::UserFaceTextures[i]);
  }
  EXPECT_EQ(reds, (std::set<int>{10, 20, 30}));
  EXPECT_EQ(PlayerPiece::UserFacePixels[3], nullptr);
  EXPECT_EQ(PlayerPiece::UserFaceTextures[3], nullptr);
  EXPECT_EQ(PlayerPiece::GetShownFace(3), PlayerPiece::DefaultFaceImages[3]);
  // A copy shows the same faces: the images are shared.
  PlayerPiece* copy = Copy();
  EXPECT_EQ(copy->GetAnim()->GetTrackImage(PlayerPiece::kUserFaceClip, 0, 1), PlayerPiece::UserFaceTextures[1]);

  // A missing folder means no faces.
  tmpl->LoadUserFaces(m_Faces / "nowhere");
  EXPECT_EQ(PlayerPiece::GetUserFaceCount(), 0u);
}

TEST_F(FaceTest, AtMostSixtyFacesAreRead) {
  for (int i = 0; i < 70; ++i) WriteFace(m_Faces / ("face" + std::to_string(i) + ".png"), u8(i));
  PlayerPiece* tmpl = LoadTemplate();
  tmpl->LoadUserFaces(m_Faces);
  EXPECT_EQ(PlayerPiece::GetUserFaceCount(), 60u);
  std::set<int> reds;
  for (u32 i = 0; i < 60; ++i) reds.insert(PlayerPiece::UserFacePixels[i]->pixels[0]);
  EXPECT_EQ(reds.size(), 60u);
  EXPECT_EQ(PlayerPiece::UserFacePixels[60], nullptr);
  EXPECT_EQ(PlayerPiece::GetShownFace(60), PlayerPiece::DefaultFaceImages[60]);
}

TEST_F(FaceTest, RemoteFacesShowOnlyWhileTheOptionIsOn) {
  PlayerPiece* tmpl = LoadTemplate();
  PlayerPiece* puppet = Copy();
  const auto face = Pixels(99);
  PlatformTexture* const original = PlayerPiece::DefaultFaceImages[61];
  ASSERT_NE(original, nullptr);

  puppet->m_FaceSetting = 0;
  puppet->SetUserFace(61, face.data());
  ASSERT_NE(PlayerPiece::UserFaceTextures[61], nullptr);
  EXPECT_EQ(PlayerPiece::GetShownFace(61), original);  // stored, not shown
  puppet->RefreshFaceTexture(1);
  EXPECT_EQ(PlayerPiece::GetShownFace(61), PlayerPiece::UserFaceTextures[61]);
  puppet->RefreshFaceTexture(0);
  EXPECT_EQ(PlayerPiece::GetShownFace(61), original);

  // Slots from the folder show whatever the option says; slots past the last change nothing.
  puppet->SetUserFace(5, face.data());
  EXPECT_EQ(PlayerPiece::GetShownFace(5), PlayerPiece::UserFaceTextures[5]);
  const u32 alive = m_Device->texturesAlive;
  puppet->SetUserFace(64, face.data());
  puppet->SetUserFace(1000, face.data());
  EXPECT_EQ(m_Device->texturesAlive, alive);

  // Without a reader to follow, the update keeps the setting.
  puppet->RefreshFaceTexture(1);
  puppet->Update(0);
  EXPECT_EQ(puppet->m_FaceSetting, 1);
  EXPECT_EQ(PlayerPiece::GetShownFace(61), PlayerPiece::UserFaceTextures[61]);

  // With the start-up's reader the update follows the save data's option (off in a new record).
  struct ReaderScope {
    ReaderScope() { PlayerPiece::SetRemoteFacesOptionReader(&ReadSavedFacesOption); }
    ~ReaderScope() { PlayerPiece::SetRemoteFacesOptionReader(nullptr); }
  } reader;
  SaveDataManager saveData;
  puppet->Update(0);
  EXPECT_EQ(puppet->m_FaceSetting, 0);
  EXPECT_EQ(PlayerPiece::GetShownFace(61), original);
  (void)tmpl;
}

TEST_F(FaceTest, AFaceStillShownIsReplacedBeforeItsTextureGoes) {
  LoadTemplate();
  PlayerPiece* showing = Copy();  // remote faces on
  PlayerPiece* hiding = Copy();   // remote faces off
  showing->m_FaceSetting = 1;
  hiding->m_FaceSetting = 0;
  const auto first = Pixels(1), second = Pixels(2), third = Pixels(3);

  showing->SetUserFace(62, first.data());
  PlatformTexture* firstTexture = PlayerPiece::UserFaceTextures[62];
  EXPECT_EQ(PlayerPiece::GetShownFace(62), firstTexture);
  // A new face for the slot arrives while this piece has remote faces off: the old texture is still
  // shown on every puppet, so the slot goes back to the file's image before the old one is released.
  const u32 alive = m_Device->texturesAlive;
  hiding->SetUserFace(62, second.data());
  EXPECT_NE(PlayerPiece::UserFaceTextures[62], firstTexture);
  EXPECT_EQ(PlayerPiece::GetShownFace(62), PlayerPiece::DefaultFaceImages[62]);
  EXPECT_EQ(m_Device->texturesAlive, alive);  // one made, one released
  // Shown again, then replaced while shown: the new one takes its place.
  showing->RefreshFaceTexture(1);
  showing->SetUserFace(62, third.data());
  EXPECT_EQ(PlayerPiece::GetShownFace(62), PlayerPiece::UserFaceTextures[62]);
  EXPECT_EQ(m_Device->texturesAlive, alive);
  // The template goes with faces installed: it releases its own images, the faces are released
  // separately (checked when the test ends).
}

TEST_F(FaceTest, LoadReadsTheDataFoldersFacesAndAnOverrideLoadDoesNot) {
  // A data folder with the generated animations and a face folder of its own.
  const std::filesystem::path data = m_Home.Path() / "GameData";
  std::filesystem::create_directories(data / "UserFaces");
  std::filesystem::create_directory_symlink(DataDir() / "AnimFiles", data / "AnimFiles");
  WriteFace(data / "UserFaces" / "one.PNG", 1);
  WriteFace(data / "UserFaces" / "two.png", 2);
  assettest::ScopedDataFolder scoped(data);

  PlayerPiece* tmpl = LoadTemplate();
  EXPECT_EQ(PlayerPiece::GetUserFaceCount(), 2u);
  PlatformTexture* shown0 = PlayerPiece::GetShownFace(0);
  EXPECT_EQ(shown0, PlayerPiece::UserFaceTextures[0]);

  // An override of the record loads its own animation but keeps the faces where they are.
  WriteFace(data / "UserFaces" / "three.png", 3);
  const u32 alive = m_Device->texturesAlive;
  {
    PlayerPiece overridePiece;
    ASSERT_EQ(overridePiece.Load(m_Renderer.get(), "LittleGuyAnims"), 0);
    EXPECT_EQ(PlayerPiece::GetUserFaceCount(), 2u);
    EXPECT_EQ(PlayerPiece::UserFaceTextures[2], nullptr);
    EXPECT_EQ(PlayerPiece::GetShownFace(0), shown0);
    // It shows its own file's images.
    EXPECT_NE(overridePiece.GetAnim()->GetTrackImage(PlayerPiece::kUserFaceClip, 0, 0), shown0);
    PlayerPiece::Rebind(*tmpl);
  }
  // The override's own images went with it; the template's faces stayed.
  EXPECT_EQ(m_Device->texturesAlive, alive);
  EXPECT_EQ(PlayerPiece::GetShownFace(1), PlayerPiece::UserFaceTextures[1]);

  // Loading the template again takes its faces out first and reads the folder anew.
  EXPECT_EQ(tmpl->Load(m_Renderer.get(), "LittleGuyAnims"), 0);
  EXPECT_EQ(PlayerPiece::GetUserFaceCount(), 3u);
}
