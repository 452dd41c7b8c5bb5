// The keyframe store kept in the world: up to 16 keyframes, each with a
// camera and a palette (the parameter triples live in the nodes), and the
// settings of the animation.
#pragma once

#include <cstdint>

#include "colour/access_pix.h"
#include "colour/palette.h"
#include "engine/core/node.h"

struct Keyframe {
    int16_t used;        // 1 when the keyframe holds data
    int16_t nodeCount;   // nodes that had parameters when the key was written
    double centreX;      // camera: view centre and half width (the zoom)
    double centreY;
    double halfWidth;
    cpalette palette;
};

struct AnimationRecord {
    int16_t currentKey;          // the keyframe the editor shows
    int16_t keyCount;            // 0..16
    Keyframe keys[kMaxKeys];
    AccessPix icons[kMaxKeys];   // 32 × 32 pictures of the keys; null base: not built yet
    int16_t firstVisibleKey;     // first key shown in the keyframe strip
    int16_t mode;                // 0 random motion, 1 keyframes, 2 keyframes looping
    uint8_t straightPath;
    uint8_t constantSpeed;
    uint8_t easing;              // 0 none, 1 square root, 2 square, 3 smoothstep
    uint8_t follow;              // damped following in real-time playback
    int32_t frameCount;
    double frameRate;            // frames per second
    double pathLength;           // arc length of the camera path
    double camera[3];            // centre x, centre y, half width being followed
    double time;                 // 0..1 over the whole animation
    double currentFrame;
    double pathPosition;         // path parameter reached by the constant-speed search
    double pathDistance;         // arc length covered up to the path position
};
