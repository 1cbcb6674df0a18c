// The recording list's source types, as PZ_SetSourceType takes them and the list and the group jobs
// tell them apart.
#pragma once

constexpr int kSourceFiles = 1;  // recordings in ordinary files
constexpr int kSourceCard = 2;   // recordings on the raw card
