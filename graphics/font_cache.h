#pragma once

class PIX_CachedFont;
struct ITextStyle;

// The process-wide cache of fonts, one per distinct text style key (size,
// orientation, style and face name; colours, alignment and quality are not
// part of it), shared by every instance and editor; it owns the fonts until
// the library unloads. Any thread: each lookup and insertion takes the
// cache's lock.

// The first font cached for the style's key, or null.
PIX_CachedFont* FindCachedFont(const ITextStyle& style);
// Adds font under the style's key; the cache owns it from now on. False
// when it could not be added: the font is then destroyed.
bool CacheFont(PIX_CachedFont* font, const ITextStyle& style);
// The style's font, made and cached on first need, and remembered in the
// style's cachedFont; null when the OS refuses the font (cachedFont stays).
PIX_CachedFont* FontForStyle(ITextStyle& style);
// Exit-time teardown, single-threaded and without the lock: destroys every
// cached font. Runs before the image cache's; a second call does nothing.
void ReleaseFontCache();
