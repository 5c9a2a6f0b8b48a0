#pragma once
#include "vst3/vst3_abi.h"

// Grittbox's class ids. Hosts store them in their projects and caches, so they
// never change once released.
//
//   Component (one object: processor and edit controller)
//     words B6A1DEFD FC584115 8DF027C1 ED85EEFC
//     text  B6A1DEFDFC5841158DF027C1ED85EEFC
constexpr vst3::Uid kGrittboxComponentCid =
    vst3::MakeUid(0xB6A1DEFD, 0xFC584115, 0x8DF027C1, 0xED85EEFC);
