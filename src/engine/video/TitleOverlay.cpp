/*
 * Passes calls on a raw handle to the overlay object behind it. Set-up calls store the format,
 * text and colours, and a blend call renders the text, draws it and deletes the object, so each
 * object made must end in exactly one blend call. A null handle makes the calls do nothing, with 0
 * returned where there is a result.
 */
#include "engine/video/TitleOverlay.h"

#include <new>

bool TitleOverlay_Create(COverlayController** object) {
  if (!object) return false;
  *object = new (std::nothrow) COverlayController();
  return *object != nullptr;
}

uint8_t TitleOverlay_Init(COverlayController* object, int32_t width, int32_t height, uint16_t bitCount,
                          uint32_t formatCode) {
  if (!object) return 0;
  object->SetPixelFormatCode(formatCode);
  OverlayVideoFormat format;
  format.width = width;
  format.height = height;
  format.bitCount = bitCount;
  return object->SetMediaFormat(format);
}

void TitleOverlay_SetLayout(COverlayController* object, const PlanarImage& image) {
  if (object) object->SetPlaneLayout(image);
}

void TitleOverlay_SetText(COverlayController* object, std::string_view text, const uint8_t colour[3], int32_t x,
                          int32_t y, uint32_t outline, const uint8_t outlineColour[3], uint32_t rotate) {
  if (!object) return;
  object->SetText(text, rotate, outline);
  // colour is read on every call and must point to three bytes; outlineColour is read only when
  // outline is non-zero.
  object->SetTextColour(colour[0], colour[1], colour[2]);
  object->SetPosition(x, y);
  if (outline) object->SetOutlineColour(outlineColour[0], outlineColour[1], outlineColour[2]);
}

uint32_t TitleOverlay_Blend(COverlayController* object, uint8_t* y, uint8_t* u, uint8_t* v, uint32_t fontStyle) {
  if (!object) return 0;
  object->PrepareText(fontStyle);
  const uint32_t drawn = object->ProcessPlanar(y, u, v);
  // The result is already held in a local, since the object is gone before the function returns.
  object->Reset();
  delete object;
  return drawn;
}

uint32_t TitleOverlay_BlendPacked(COverlayController* object, uint8_t* frame) {
  if (!object) return 0;
  object->PrepareText(0);
  const uint32_t drawn = object->ProcessPacked(frame);
  object->Reset();
  delete object;
  return drawn;
}
