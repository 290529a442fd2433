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
// An image of more than about 128 Ki pixels is compressed in strips of whole rows, on up
// to threads threads at once (the calling thread among them); the bytes depend on the
// image alone, not on threads.
// Returns true on success; otherwise error holds the reason (a failed sink gives
// "write error").
bool EncodePng(cairo_surface_t* image, const TByteSink& sink, std::string& error, int threads = 1);

}  // namespace host
