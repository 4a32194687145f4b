#pragma once

#include <cstdio>

namespace nemra {

// While one exists, the C library's `stderr` stream points at the null device.
//
// The RAR 1.5-4.x decoder reports every oddity of an archive on `stderr` and offers no way to
// turn that off; those lines would reach the user as noise. The GNU C library documents
// `stderr` as an ordinary variable that may be assigned, so the stream is swapped only around
// calls into that decoder and put back right after. Everything else that writes to file
// descriptor 2 directly is untouched. Building a content index calls the decoder on several
// threads at once; their silencers share one swap: the first puts the null device in, the last
// puts the stream back.
class StderrSilencer {
public:
    StderrSilencer();
    ~StderrSilencer();
    StderrSilencer(const StderrSilencer&) = delete;
    StderrSilencer& operator=(const StderrSilencer&) = delete;
};

}  // namespace nemra
