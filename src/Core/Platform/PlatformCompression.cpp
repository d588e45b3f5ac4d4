/*
 * Packs and unpacks whole buffers with zlib, giving 0 for success and 1 for failure. The static
 * forms build and tear down their zlib state inside the call, while the block forms keep one
 * z_stream per direction in the object and reset it before each later use. A block call changes
 * that kept stream, so two threads must not make the same kind of block call on one object at
 * once. The caller's length is rewritten on success alone.
 */
#include "Core/Platform/PlatformCompression.h"

#include <zlib.h>

u32 PlatformCompression::Compress(const void* source, u32 sourceLength, void* destination, u32* destinationLength) {
  if (!destinationLength || (!source && sourceLength) || !destination) return 1;
  // zlib takes a uLongf, which may be wider than u32, so the room passes through a local.
  uLongf room = *destinationLength;
  if (compress(static_cast<Bytef*>(destination), &room, static_cast<const Bytef*>(source), sourceLength) != Z_OK)
    return 1;
  *destinationLength = u32(room);
  return 0;
}

u32 PlatformCompression::Uncompress(const void* source, u32 sourceLength, void* destination, u32* destinationLength) {
  if (!destinationLength || !source || !destination) return 1;
  z_stream stream{};
  stream.next_in = const_cast<Bytef*>(static_cast<const Bytef*>(source));
  stream.avail_in = sourceLength;
  stream.next_out = static_cast<Bytef*>(destination);
  stream.avail_out = *destinationLength;
  if (inflateInit(&stream) != Z_OK) return 1;
  // One call: the whole stream must end inside the source and the room.
  int result = inflate(&stream, Z_NO_FLUSH);
  if (result != Z_STREAM_END) {
    inflateEnd(&stream);
    return 1;
  }
  inflateEnd(&stream);
  *destinationLength = u32(stream.total_out);
  return 0;
}

u32 PlatformCompression::CompressBound(u32 sourceLength) { return u32(compressBound(sourceLength)); }

// Either stream may still be null, as each is made on demand. deflateEnd and inflateEnd free
// zlib's inner state, which delete alone would leak.
PlatformCompression::~PlatformCompression() {
  if (auto* d = static_cast<z_stream*>(m_Deflate)) {
    deflateEnd(d);
    delete d;
  }
  if (auto* i = static_cast<z_stream*>(m_Inflate)) {
    inflateEnd(i);
    delete i;
  }
}

u32 PlatformCompression::CompressBlock(const void* source, u32 sourceLength, void* destination,
                                       u32* destinationLength) {
  if (!destinationLength || (!source && sourceLength) || !destination) return 1;
  auto* d = static_cast<z_stream*>(m_Deflate);
  if (!d) {
    d = new z_stream{};
    if (deflateInit(d, Z_DEFAULT_COMPRESSION) != Z_OK) {
      delete d;
      return 1;
    }
    // Stored after deflateInit has succeeded, so m_Deflate is either null or a stream that
    // deflateReset accepts.
    m_Deflate = d;
  } else if (deflateReset(d) != Z_OK) {
    return 1;
  }
  d->next_in = const_cast<Bytef*>(static_cast<const Bytef*>(source));
  d->avail_in = sourceLength;
  d->next_out = static_cast<Bytef*>(destination);
  d->avail_out = *destinationLength;
  // Z_OK here means the room ran out before the end, so it counts as failure; the next call's
  // deflateReset drops the half-done stream.
  if (deflate(d, Z_FINISH) != Z_STREAM_END) return 1;
  *destinationLength = u32(d->total_out);
  return 0;
}

u32 PlatformCompression::UncompressBlock(const void* source, u32 sourceLength, void* destination,
                                         u32* destinationLength) {
  if (!destinationLength || !source || !destination) return 1;
  auto* i = static_cast<z_stream*>(m_Inflate);
  if (!i) {
    i = new z_stream{};
    if (inflateInit(i) != Z_OK) {
      delete i;
      return 1;
    }
    m_Inflate = i;
  } else if (inflateReset(i) != Z_OK) {
    return 1;
  }
  i->next_in = const_cast<Bytef*>(static_cast<const Bytef*>(source));
  i->avail_in = sourceLength;
  i->next_out = static_cast<Bytef*>(destination);
  i->avail_out = *destinationLength;
  // One call: the whole stream must end inside the source and the room.
  if (inflate(i, Z_NO_FLUSH) != Z_STREAM_END) return 1;
  *destinationLength = u32(i->total_out);
  return 0;
}
