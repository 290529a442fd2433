#pragma once
// PNG encoding of cairo image surfaces: lossless, tuned for speed over size. Decoding the
// file gives back exactly the surface's colours (and, for ARGB32, its un-premultiplied
// alpha, as cairo's own PNG writer stores it).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

typedef struct _cairo_surface cairo_surface_t;

namespace host {

// Receives the encoded bytes in order; returns false when they cannot be written, which
// stops the encoding.
using TByteSink = std::function<bool(const std::uint8_t* data, std::size_t size)>;

// Encodes an image surface as PNG into sink. RGB24 becomes 8-bit RGB; ARGB32 becomes RGBA,
// or RGB when every pixel is opaque; other formats are refused.
// Returns true on success; otherwise error holds the reason (a failed sink gives
// "write error").
bool EncodePng(cairo_surface_t* image, const TByteSink& sink, std::string& error);

}  // namespace host
