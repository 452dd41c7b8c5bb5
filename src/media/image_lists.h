// Numbered lists of pictures used as a movie: a base name, a run of decimal
// digits and an optional 3- or 4-character extension (img0001.png).
#pragma once

#include "platform/file_refs.h"

// True when the picture f names is a regular file inside f's folder; a
// pipe, device or link out of the folder is refused with a warning naming
// it. Every frame of a list is found through this.
bool ILIST_frameReadable(const frefinfos* f);

// 1 when f names a numbered list (a run of 3 or more digits) whose picture
// number 1 exists in f's folder; f's name is then left naming picture 1.
// Otherwise 0 and the name is as it was.
int ILIST_haslistimages(frefinfos* f);

// Rewrites the digit run of a numbered, length-prefixed name with n, zero
// padded to the run's width, in place. Returns 1, or 0 with the name
// unchanged when the name has no digit run or n is negative or does not fit
// in the run.
int ILIST_setImageNumber(unsigned char* name, long n);

// The first missing picture number found by probing in steps of 8 from 10
// (10002 when every probe up to 9998 exists): the number of pictures for a
// list numbered from 0, one more for a list numbered from 1.
long ILIST_countImages(const frefinfos* f);
