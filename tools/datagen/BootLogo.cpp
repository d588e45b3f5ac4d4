// Writes the start-up splash picture that the title screen shows with PlatformLogo: BootUp/ESRB_720p.tga,
// 1280 x 720, 32 bits: the playhouse's emblem and the name on the menus' dusk, drawn with the art kit
// (AssetsFrontPagesWriter.cpp), so the same sources always give the same bytes. The emblem stays in
// the middle of the picture, the part the logo's quad leaves uncovered by the letterbox.
#include "AssetsFrontEnd.h"
#include "Core/Platform/ImageCodec.h"
#include "Datagen.h"

DATAGEN_STEP(BootLogo, 12) {
  Image image;
  if (!datagen::BuildSplashPicture(&image)) return false;
  std::vector<u8> file;
  if (!EncodeTga(image, &file, true)) return false;
  return datagen::WriteFile(ctx.out / "BootUp" / "ESRB_720p.tga", file.data(), file.size());
}
