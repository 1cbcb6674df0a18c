// The overlay's C-style entry points, the callers' only way in. As the callers use it one object lives
// for one stamp: Create, Init (writer and frame format), SetText (text, colours, position, flags), Blend
// (mask rendered, drawn, object deleted; the handle is invalid afterwards).
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/video/COverlayController.h"
#include "engine/video/PlanarImage.h"

// False, with *object null, when no object can be made.
bool TitleOverlay_Create(COverlayController** object);
// Writer for formatCode and a frame of width x height (bottom-up for a positive height); returns the
// bottom-up flag.
uint8_t TitleOverlay_Init(COverlayController* object, int32_t width, int32_t height, uint16_t bitCount,
                          uint32_t formatCode);
// The planes' own line sizes and subsampling, for a planar frame that is not 4:2:2 lines of the width.
void TitleOverlay_SetLayout(COverlayController* object, const PlanarImage& image);
// colour and outlineColour: three bytes, (r, g, b) or (Y, U, V) by the frame's format.
void TitleOverlay_SetText(COverlayController* object, std::string_view text, const uint8_t colour[3], int32_t x,
                          int32_t y, uint32_t outline, const uint8_t outlineColour[3], uint32_t rotate);
// Prepares, draws into the planar frame, resets and deletes the object: 1 when something was drawn.
uint32_t TitleOverlay_Blend(COverlayController* object, uint8_t* y, uint8_t* u, uint8_t* v, uint32_t fontStyle);
// The same into a packed frame, font style 0.
uint32_t TitleOverlay_BlendPacked(COverlayController* object, uint8_t* frame);
