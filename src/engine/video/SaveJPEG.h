// The raw JPEG file writers of the snapshot code. Recorded frames carry no Huffman tables of their own
// (the Motion-JPEG convention), so SaveJPEG puts a JFIF header and the typical tables in front of the
// frame's own segments.
#pragma once

#include <array>
#include <cstdint>
#include <string>

constexpr size_t kJfifHeaderBytes = 20;   // SOI and a 16-byte APP0 "JFIF" segment
constexpr size_t kTypicalDhtBytes = 420;  // one DHT segment with the four typical tables
constexpr size_t kSaveJpegHeaderBytes = kJfifHeaderBytes + kTypicalDhtBytes;

// The DHT segment (marker included) with the four typical Huffman tables of ITU-T T.81 Annex K.3,
// ids 0x00 (DC luminance), 0x01 (DC chrominance), 0x10 (AC luminance), 0x11 (AC chrominance).
const std::array<uint8_t, kTypicalDhtBytes>& TypicalHuffmanSegment();

// The 440 bytes SaveJPEG writes before the frame's own segments.
std::array<uint8_t, kSaveJpegHeaderBytes> SaveJpegHeader();

// Where a frame's segments start behind its start-of-image marker and, when one follows it, its APP0
// segment, skipped by its length; -1 when the bytes do not begin with SOI or the APP0 runs past them.
long FrameBodyOffset(const uint8_t* frame, size_t size);

// A stand-alone JPEG from a recorded frame: the header above, then the frame without its own SOI and
// APP0. False (with a trace) when the frame is not a JPEG or the file cannot be created or written.
bool SaveJPEG(const uint8_t* frame, int size, const std::string& path);
// The bytes unchanged.
bool SaveJPEG2(const uint8_t* data, int size, const std::string& path);
