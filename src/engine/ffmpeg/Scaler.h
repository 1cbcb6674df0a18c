// Scaler contexts for decoded JPEG pictures. JPEG's full-range formats (yuvj...) are given to swscale
// as the plain formats with full range set explicitly, which swscale expects (it warns otherwise).
#pragma once

struct SwsContext;

// Null when swscale cannot convert between the two formats (AVPixelFormat values).
SwsContext* CreateScaler(int srcWidth, int srcHeight, int srcFormat, int dstWidth, int dstHeight, int dstFormat,
                         int flags);

// The same as a cached context: the old one is reused when nothing changed, else freed.
SwsContext* CachedScaler(SwsContext* old, int srcWidth, int srcHeight, int srcFormat, int dstWidth, int dstHeight,
                         int dstFormat, int flags);
