/*
 * Runs the catalogue's effects and generators against a recorder and compares the text of their
 * steps with expected rows, which checks filters, key order, value kinds and numbers without
 * drawing anything. Chain holds a recorder, the parameters and an input; each run gets a fresh
 * one, because the log and the output numbers only grow. Two tables give the plain case for each
 * number, and the edge tests change a few parameters or the rectangle from there. Further tests
 * take away instances, filters or the rectangle to see that a chain stops, and the last one looks
 * up names by list and index.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "effects/effect_catalogue.h"
#include "effects/step_recorder.h"
#include "platform/string_list.h"

namespace {

// P_i = i + 1, R = (10, 20, 100, 60), t = 2, S = 1.
struct Chain {
    StepRecorder rec;
    // Seventeen entries because effect 27 reads as far as P[16]: its z level is 17 when the width
    // is negative.
    float P[17];
    // The corner, width and height all differ, so an expected number shows which was used: effect
    // 3's centre (210, 200) is 10 + P1 × 100 and 20 + P2 × 60.
    EffectRectF R{10, 20, 100, 60};
    EffectImageRef input;
    Chain() {
        // Different values make a wrong index visible: effect 2's radius n50 is 50 × P0, where P1
        // would give n100.
        for (int i = 0; i < 17; ++i) P[i] = float(i + 1);
        auto in = std::make_shared<EffectImage>();
        in->kind = EffectImage::Kind::Pixels;
        // Differs from R in both sides, so a result drawn from the input's extent can be told from
        // one drawn from the rectangle.
        in->extent = {{0, 0, 40, 30}, false};
        input = in;
        // The recorder knows the input by its pointer; without this it would print "img" and the
        // effect rows would not match.
        rec.input = input;
    }
    EffectImageRef effect(uint16_t e, const EffectRectF* r) { return filter_image_with(rec, e, input, P, r, 2.0); }
    EffectImageRef effect(uint16_t e) { return effect(e, &R); }
    EffectImageRef generate(uint16_t g) { return generate_image_with(rec, g, P, R, 2.0); }
};

struct Row {
    int number;
    // The whole log is compared as one string, so a step, a key or a space out of place fails the
    // row. Effect 9's gammas fit 2 to the power 10P - 5: P = 2, 3 and 4 give 2^15 = 32768, 2^25
    // and 2^35, the last two printed with six digits.
    const char* steps;
};

// Every effect's steps, keys in order, kinds and values, typed from the
// catalogue's tables for P_i = i + 1.
const Row kEffects[] = {
    {1,
     "F CIGaussianBlur{inputImage=in inputRadius=n50}"},
    {2,
     "F CIMotionBlur{inputImage=in inputRadius=n50 inputAngle=n2}"},
    {3,
     "F CIZoomBlur{inputImage=in inputAmount=n50 inputCenter=v(210,200)}"},
    {4,
     "F CIBloom{inputImage=in inputRadius=n50 inputIntensity=n2}"},
    {5,
     "F CIEdges{inputImage=in inputIntensity=n10}"},
    {6,
     "F CISharpenLuminance{inputImage=in inputSharpness=n2}"},
    {7,
     "F CIBoxBlur{inputImage=in inputRadius=n50}"},
    {8,
     "F CIGammaAdjust{inputImage=in inputPower=n2}"},
    {9,
     "K ZRCI_Gamma3instance{inputImage=in inputGamma=v(32768,3.35544e+07,3.43597e+10) inputIntensity=n1}"},
    {10,
     "K ZRCI_Remap3instance{inputImage=in inputColorA=c(0,0,0,1) inputColorB=c(7,8,9,1) inputColorC=c(11,12,13,1) inputIntensity=n2 inputOffset=n-15 inputMode=n0}"},
    {11,
     "K ZRCI_Remap3instance{inputImage=in inputColorA=c(3,4,5,6) inputColorB=c(7,8,9,10) inputColorC=c(11,12,13,14) inputIntensity=n2 inputOffset=n-15 inputMode=n2}; "
     "F CIBloom{inputImage=o1 inputRadius=n800 inputIntensity=n1}"},
    {13,
     "F CIColorControls{inputImage=in inputSaturation=n1 inputBrightness=n1 inputContrast=n3}; "
     "F CIHueAdjust{inputImage=o1 inputAngle=n4}"},
    {14,
     "F CIExposureAdjust{inputImage=in inputEV=n1}"},
    {15,
     "F CIHueAdjust{inputImage=in inputAngle=n1}"},
    {16,
     "F CIColorMatrix{inputImage=in inputRVector=v(1,1,1,0) inputGVector=v(1,1,1,0) inputBVector=v(1,1,1,0) inputAVector=v(0,0,0,1)}"},
    {17,
     "F CIColorMatrix{inputImage=in inputRVector=v(-3,0,0,0) inputGVector=v(0,-3,0,0) inputBVector=v(0,0,-3,0) inputAVector=v(0,0,0,1) inputBiasVector=v(4,8,12,0)}"},
    {18,
     "F CIColorMatrix{inputImage=in inputRVector=v(0,0,0,1) inputGVector=v(0,0,0,1) inputBVector=v(0,0,0,1) inputAVector=v(0,0,0,0) inputBiasVector=v(0,0,0,1)}"},
    {19,
     "F CIColorMatrix{inputImage=in inputRVector=v(1,0,0,0) inputGVector=v(0,1,0,0) inputBVector=v(0,0,1,0) inputAVector=v(1,2,3,0) inputBiasVector=v(0,0,0,0)}; "
     "K ZRCI_Composeinstance{filteredImage=o1 originalImage=in inputTransfert=v(1,3,1,1)}"},
    {20,
     "K ZRCI_AlphaKeyerinstance{inputImage=in inputColorA=v(1,2,3) inputColorB=v(0,0,0) inputLumRange=v(0,0,0) inputTolerence=n0 inputContrast=n1 inputMode=n-0.5}; "
     "F CIGaussianBlur{inputImage=o1 inputRadius=n200}"},
    {21,
     "F CICrystallize{inputImage=in inputRadius=n91}"},
    {22,
     "F CIHeightFieldFromMask{inputImage=in inputRadius=n60}"},
    {23,
     "F CILineScreen{inputImage=in inputWidth=n50 inputSharpness=n2 inputAngle=n3 inputCenter=v(60,50)}"},
    {24,
     "F CICircularScreen{inputImage=in inputWidth=n50 inputSharpness=n2 inputCenter=v(60,50)}"},
    {25,
     "F CIShadedMaterial{inputImage=in inputShadingImage=null inputScale=n100}"},
    {26,
     "K ZRCI_Illuminstance{inputImage=in inputLight=v(0.267261,0.534522,0.801784,4) inputColor=v(5,6,7,8) inputZlevel=n7.72}"},
    {27,
     "K ZRCI_IllumBinstance{inputImage=in inputLightA=v(0.267261,0.534522,0.801784,4) inputColorA=v(5,6,7,8) inputLightB=v(0.517892,0.575435,0.632979,12) inputColorB=v(13,14,15,16) inputZlevel=n14.44}"},
    {28,
     "K ZRCI_Turbulencesinstance{inputImage=in inputCSize=n1 inputGamma=v(2,3,4) inputBias=n5 inputDisplaceAmt=n6 inputTime=n0.17 inputMode=n-0.5}"},
    {29,
     "F CICircularWrap{inputImage=in inputRadius=n300 inputAngle=n2 inputCenter=v(310,260)}"},
    {30,
     "F CITwirlDistortion{inputImage=in inputCenter=v(310,260) inputRadius=n116.619 inputAngle=n2}"},
    {31,
     "F CIHoleDistortion{inputImage=in inputRadius=n256 inputCenter=v(310,260)}"},
    {32,
     "F CIAffineTransform{inputImage=in inputTransform=t(1,0,0,1,300,240)}; "
     "F CIKaleidoscope{inputImage=o1 inputCount=n1 inputAngle=n2 inputCenter=v(60,50)}"},
    {33,
     "F CICrop{inputImage=in inputRectangle=v(-490,-340,100,60)}; "
     "F CIAffineTile{inputImage=o1 inputTransform=t(-1.97998,-7.6377,-0.28224,-3.10895,0,0)}"},
    {34,
     "F CIParallelogramTile{inputImage=in inputWidth=n30 inputCenter=v(310,260) inputAngle=n2 inputAcuteAngle=n5}"},
    {35,
     "F CITriangleTile{inputImage=in inputWidth=n116.619 inputAngle=n2 inputCenter=v(310,260)}"},
    {36,
     "K ZRCI_Mirrorsinstance{inputImage=in inputAngleCS=n0.540302 inputAngleSN=n0.841471 inputOffset=n2 inputBox=v(10,20,100,60)}"},
    {37,
     "K ZRCI_AffineFeedBackinstance{inputImage=in inputColor=v(6,7,8,9) inputAngleCS=n0.540302 inputAngleSN=n0.841471 inputScale=n2 inputCenter=v(310,260) BlendMode=n5 inputMode=n0.5}"},
    {38,
     "K ZRCI_AffineFeedBackinstance{inputImage=in inputColor=v(6,7,8,9) inputAngleCS=n0.540302 inputAngleSN=n0.841471 inputScale=n2 inputCenter=v(310,260) BlendMode=n5 inputMode=n-0.5}"},
    {39,
     "K ZRCI_AffineMirFeedBackinstance{inputImage=in inputColor=v(8,9,10,11) inputAngleCS=n0.540302 inputAngleSN=n0.841471 inputScale=n2 inputCenter=v(310,260) inputOffset=v(500,360) BlendMode=n7 inputMode=n0.5}"},
    {40,
     "K ZRCI_AffineMirFeedBackinstance{inputImage=in inputColor=v(8,9,10,11) inputAngleCS=n0.540302 inputAngleSN=n0.841471 inputScale=n2 inputCenter=v(310,260) inputOffset=v(500,360) BlendMode=n7 inputMode=n-0.5}"},
    {41,
     "K ZRCI_premulinstance{inputImage=in inputMode=n0}"},
    {42,
     "F CIGaussianBlur{inputImage=in inputRadius=n140}; "
     "K ZRCI_AlphaKeyerinstance{inputImage=o1 inputColorA=v(3,4,5) inputColorB=v(7,8,9) inputLumRange=v(0,0,0) inputTolerence=n1 inputContrast=n2 inputMode=n1.5}; "
     "F CIBloom{inputImage=o2 inputRadius=n550 inputIntensity=n1}; "
     "K ZRCI_Composeinstance{filteredImage=o3 originalImage=in inputTransfert=v(1,1,4,1)}"},
    {43,
     "F CIGaussianBlur{inputImage=in inputRadius=n140}; "
     "K ZRCI_AlphaKeyerinstance{inputImage=o1 inputColorA=v(3,4,5) inputColorB=v(7,8,9) inputLumRange=v(12,13,0) inputTolerence=n1 inputContrast=n2 inputMode=n0.5}; "
     "F CIBloom{inputImage=o2 inputRadius=n550 inputIntensity=n1}; "
     "K ZRCI_Composeinstance{filteredImage=o3 originalImage=in inputTransfert=v(1,1,4,1)}"},
    {44,
     "F CIGaussianBlur{inputImage=in inputRadius=n160}; "
     "K ZRCI_AlphaKeyerinstance{inputImage=o1 inputColorA=v(3,4,5) inputColorB=v(7,8,9) inputLumRange=v(11,12,13) inputTolerence=n1 inputContrast=n2 inputMode=n2.5}; "
     "F CIGaussianBlur{inputImage=o2 inputRadius=n750}"},
    {45,
     "F CIMedianFilter{inputImage=in}; "
     "F CIDiscBlur{inputImage=o1 inputRadius=n25}"},
    {46,
     "K ZRCI_Turbulencesinstance{inputImage=in inputCSize=n1 inputGamma=v(2,3,4) inputBias=n5 inputDisplaceAmt=n6 inputTime=n0.07 inputMode=n1.5}"},
    {47,
     "F CISixfoldReflectedTile{inputImage=in inputWidth=n116.619 inputAngle=n2 inputCenter=v(310,260)}"},
    {48,
     "K ZRCI_Gradinstance{inputMode=n1 inputAngle=n7.28319 inputDistance=n200 inputColorA=c(3,4,5,6) inputColorB=c(7,8,9,10) inputColorC=c(11,12,13,14) inputCenter=v(60,50,15.5) inputRandomize=n16}; "
     "F CICrop{inputImage=o1 inputRectangle=v(10,20,100,60)}; "
     "F CISourceAtopCompositing{inputImage=o2 inputBackgroundImage=in}"},
    {49,
     "F CIColorMatrix{inputImage=in inputRVector=v(0,0,0,1) inputGVector=v(0,0,0,1) inputBVector=v(0,0,0,1) inputAVector=v(0,0,0,1)}; "
     "F CIHeightFieldFromMask{inputImage=o1 inputRadius=n60}"},
    {50,
     "F CIGaussianBlur{inputImage=in inputRadius=n1}; "
     "K ZRCI_Composeinstance{filteredImage=o1 originalImage=in inputTransfert=v(1,5,1,2) isscrcpremul=n0}"},
    {51,
     "F CIGaussianBlur{inputImage=in inputRadius=n50}; "
     "F CIColorMatrix{inputImage=o1 inputRVector=v(0,0,0,0) inputGVector=v(0,0,0,0) inputBVector=v(0,0,0,0) inputAVector=v(0,0,0,2) inputBiasVector=v(3,4,5,0)}"},
    {52,
     "F CIColorMatrix{inputImage=in inputRVector=v(1,0,0,0) inputGVector=v(0,1,0,0) inputBVector=v(0,0,1,0) inputAVector=v(0,0,0,1) inputBiasVector=v(0,0,0,2)}"},
};

// Generators whose pattern has no end, such as plain colour, checks, stripes and gradients, finish
// with a crop to R; the noise rows 4 to 8 have none. Generator 9's points share y = 0 and span x
// from 10 to 10 + 100. Generator 10 makes the same gradient and crop as effect 48, which then lays
// them over its input. The numbers jump from 12 to 18, a gap tested below.
const Row kGenerators[] = {
    {0,
     "F CIConstantColorGenerator{inputColor=c(1,2,3,4)}; "
     "F CICrop{inputImage=o1 inputRectangle=v(10,20,100,60)}"},
    {1,
     "F CICheckerboardGenerator{inputColor0=c(2,2,2,1) inputColor1=c(3,3,3,1) inputWidth=n128}; "
     "F CICrop{inputImage=o1 inputRectangle=v(10,20,100,60)}"},
    {2,
     "F CICheckerboardGenerator{inputColor0=c(2,3,4,5) inputColor1=c(6,7,8,9) inputWidth=n128}; "
     "F CICrop{inputImage=o1 inputRectangle=v(10,20,100,60)}"},
    {3,
     "F CIStripesGenerator{inputColor0=c(2,3,4,5) inputColor1=c(6,7,8,9) inputWidth=n128}; "
     "F CICrop{inputImage=o1 inputRectangle=v(10,20,100,60)}"},
    {4,
     "K ZRCI_Noiseinstance{inputIntensity=n1 inputGamma=v(2,3,4) inputBias=n5.5 inputColorBalance=n6 inputTime=n3.15559 inputAlpha=n8}; "
     "F CIMotionBlur{inputImage=o1 inputRadius=n450 inputAngle=n10}"},
    {5,
     "K ZRCI_FractNoiseinstance{inputIntensity=n1 inputGamma=v(2,3,4) inputBias=n5.5 inputColorBalance=n6 noiseSwitch=n-0.5 inputTime=n91.014}; "
     "F CIGaussianBlur{inputImage=o1 inputRadius=n16}"},
    {6,
     "K ZRCI_FractNoiseinstance{inputIntensity=n1 inputGamma=v(2,3,4) inputBias=n5.5 inputColorBalance=n6 noiseSwitch=n0.5 inputTime=n0.07}"},
    {7,
     "K ZRCI_StarNoiseinstance{inputCSize=n1 inputGamma=v(2,3,4) inputBias=n5 inputColorBalance=n6 inputCenter=v(700,480) inputTime=n0.009}"},
    {8,
     "K ZRCI_CloudsNoiseinstance{inputCSize=n1 inputGamma=v(2,3,4) inputBias=n5 inputColorBalance=n6 inputCenter=v(700,480) inputTime=n0.009}"},
    {9,
     "F CILinearGradient{inputPoint0=v(10,0) inputPoint1=v(110,0) inputColor0=c(1,2,3,4) inputColor1=c(5,6,7,8)}; "
     "F CICrop{inputImage=o1 inputRectangle=v(10,20,100,60)}"},
    {10,
     "K ZRCI_Gradinstance{inputMode=n1 inputAngle=n7.28319 inputDistance=n200 inputColorA=c(3,4,5,6) inputColorB=c(7,8,9,10) inputColorC=c(11,12,13,14) inputCenter=v(60,50,15.5) inputRandomize=n16}; "
     "F CICrop{inputImage=o1 inputRectangle=v(10,20,100,60)}"},
    {11,
     "K ZRCI_Gradinstance{inputMode=n-1 inputAngle=n0 inputDistance=n100 inputColorA=c(3,4,5,6) inputColorB=c(7,8,9,10) inputColorC=c(11,12,13,14) inputCenter=v(60,50,0) inputRandomize=n16}; "
     "F CICrop{inputImage=o1 inputRectangle=v(10,20,100,60)}"},
    {12,
     "F CIRadialGradient{inputCenter=v(60,50) inputColor0=c(1,2,3,4) inputColor1=c(5,6,7,8) inputRadius0=n2 inputRadius1=n30}; "
     "F CICrop{inputImage=o1 inputRectangle=v(10,20,100,60)}"},
    {18,
     "K ZRCI_Gradinstance{inputMode=n3 inputAngle=n0 inputDistance=n100 inputColorA=c(3,4,5,6) inputColorB=c(7,8,9,10) inputColorC=c(11,12,13,14) inputCenter=v(60,50,0) inputRandomize=n16}; "
     "F CICrop{inputImage=o1 inputRectangle=v(10,20,100,60)}"},
    {19,
     "K ZRCI_Gradinstance{inputMode=n2 inputAngle=n0 inputDistance=n100 inputColorA=c(3,4,5,6) inputColorB=c(7,8,9,10) inputColorC=c(11,12,13,14) inputCenter=v(60,50,0) inputRandomize=n16}; "
     "F CICrop{inputImage=o1 inputRectangle=v(10,20,100,60)}"},
};

TEST(EffectCatalogue, EveryEffectSetsItsKeysInOrder) {
    // The effects run from 1 to 52 without 12, which makes 51; the count stops the test if a row
    // is lost or added.
    ASSERT_EQ(std::size(kEffects), 51u);
    for (const Row& row : kEffects) {
        // A fresh recorder for each row: the log would otherwise join the rows with "; " and the
        // outputs would not start at o1 again.
        Chain c;
        const EffectImageRef out = c.effect(uint16_t(row.number));
        EXPECT_EQ(c.rec.log, row.steps) << "effect " << row.number;
        // A chain must also hand back its last step's image. Effect 25 sets a null
        // inputShadingImage and still has to answer, as the recorder yields nothing only for a
        // null inputImage.
        EXPECT_TRUE(out) << "effect " << row.number;
    }
}

TEST(EffectCatalogue, NumbersWithoutAnEffectYieldNothing) {
    // 12 is the gap inside the range, 53 the first number past it and 65535 the largest a uint16_t
    // holds; 0 is a generator but no effect.
    for (int e : {0, 12, 53, 54, 200, 65535}) {
        Chain c;
        EXPECT_FALSE(c.effect(uint16_t(e))) << e;
        EXPECT_EQ(c.rec.log, "") << e;
    }
}

TEST(EffectCatalogue, EveryGeneratorSetsItsKeysInOrderAndCutsWhereEndless) {
    ASSERT_EQ(std::size(kGenerators), 15u);
    for (const Row& row : kGenerators) {
        Chain c;
        EXPECT_TRUE(c.generate(uint16_t(row.number))) << "generator " << row.number;
        EXPECT_EQ(c.rec.log, row.steps) << "generator " << row.number;
    }
    // 13 to 17 lie between the two runs of numbers, and 20 is the first past the second run.
    for (int g : {13, 14, 15, 16, 17, 20, 300}) {
        Chain c;
        EXPECT_FALSE(c.generate(uint16_t(g))) << g;
        EXPECT_EQ(c.rec.log, "") << g;
    }
}

// The edge cases of the catalogue: one row each, (effect, changes to P or
// R, expected steps).
TEST(EffectCatalogue, EdgeCases) {
    struct Case {
        const char* what;
        int effect;
        // Pairs of index and new value, laid over P_i = i + 1; entries not named keep their table
        // values.
        std::vector<std::pair<int, float>> P;
        EffectRectF R;
        const char* steps;
    };
    // Equal to Chain's R, so a row that uses it differs from the effect's table row only through
    // its changed parameters.
    const EffectRectF R0{10, 20, 100, 60};
    // Zeros drop whole steps. Effect 42 blurs first by 10 × P13 and blooms by 50 × P10, so with
    // both at 0 only the keyer is left, working on the input itself, and no composite follows.
    // Effect 32 moves by (P2 × w, P3 × h), here (0.2 × 100, 4 × 60) = (20, 240), but leaves the
    // transform out once P3 is 0. Effect 34's width is half the shorter side: 50 / 2 = 25 and 40 /
    // 2 = 20.
    const Case cases[] = {
        {"blur of 0.1 at S = 1 has radius 5", 1, {{0, 0.1f}}, R0, "F CIGaussianBlur{inputImage=in inputRadius=n5}"},
        {"negative P0 blurs by -P0 and composites with (1, 3, 1, -P1), premul 0 last", 50, {{0, -3}}, R0,
         "F CIGaussianBlur{inputImage=in inputRadius=n3}; K ZRCI_Composeinstance{filteredImage=o1 originalImage=in "
         "inputTransfert=v(1,3,1,-2) isscrcpremul=n0}"},
        {"median alone when P0 = 0", 45, {{0, 0}}, R0, "F CIMedianFilter{inputImage=in}"},
        {"no move when only P2 is set", 32, {{2, 0.2f}, {3, 0}}, R0,
         "F CIKaleidoscope{inputImage=in inputCount=n1 inputAngle=n2 inputCenter=v(60,50)}"},
        {"moved by (0.2 w, P3 h) when both are set", 32, {{2, 0.2f}}, R0,
         "F CIAffineTransform{inputImage=in inputTransform=t(1,0,0,1,20,240)}; F CIKaleidoscope{inputImage=o1 "
         "inputCount=n1 inputAngle=n2 inputCenter=v(60,50)}"},
        {"square rectangle takes half its height", 34, {}, {0, 0, 50, 50},
         "F CIParallelogramTile{inputImage=in inputWidth=n25 inputCenter=v(150,200) inputAngle=n2 inputAcuteAngle=n5}"},
        {"narrow rectangle takes half its width", 34, {}, {0, 0, 40, 50},
         "F CIParallelogramTile{inputImage=in inputWidth=n20 inputCenter=v(120,200) inputAngle=n2 inputAcuteAngle=n5}"},
        {"keyer output without bloom, keyer on the input itself", 42, {{10, 0}, {13, 0}}, R0,
         "K ZRCI_AlphaKeyerinstance{inputImage=in inputColorA=v(3,4,5) inputColorB=v(7,8,9) inputLumRange=v(0,0,0) "
         "inputTolerence=n1 inputContrast=n2 inputMode=n1.5}"},
        {"no last blur when P14 = 0", 44, {{14, 0}, {15, 0}}, R0,
         "K ZRCI_AlphaKeyerinstance{inputImage=in inputColorA=v(3,4,5) inputColorB=v(7,8,9) inputLumRange=v(11,12,13) "
         "inputTolerence=n1 inputContrast=n2 inputMode=n2.5}"},
        {"no bloom when P15 = 0", 11, {{15, 0}}, R0,
         "K ZRCI_Remap3instance{inputImage=in inputColorA=c(3,4,5,6) inputColorB=c(7,8,9,10) "
         "inputColorC=c(11,12,13,14) inputIntensity=n2 inputOffset=n-15 inputMode=n2}"},
        {"no blur when P3 = 0", 20, {{3, 0}}, R0,
         "K ZRCI_AlphaKeyerinstance{inputImage=in inputColorA=v(1,2,0) inputColorB=v(0,0,0) inputLumRange=v(0,0,0) "
         "inputTolerence=n0 inputContrast=n1 inputMode=n-0.5}"},
        {"a zero light points up the z axis", 26, {{0, 0}, {1, 0}, {2, 0}}, R0,
         "K ZRCI_Illuminstance{inputImage=in inputLight=v(0,0,1,4) inputColor=v(5,6,7,8) inputZlevel=n7.72}"},
        {"an infinite light points up the z axis", 26, {{0, INFINITY}}, R0,
         "K ZRCI_Illuminstance{inputImage=in inputLight=v(0,0,1,4) inputColor=v(5,6,7,8) inputZlevel=n7.72}"},
        {"a NaN light points up the z axis; w = 0 keeps the z level", 26, {{1, NAN}}, {0, 0, 0, 60},
         "K ZRCI_Illuminstance{inputImage=in inputLight=v(0,0,1,4) inputColor=v(5,6,7,8) inputZlevel=n9}"},
        {"second light zero, negative width", 27, {{8, 0}, {9, 0}, {10, 0}}, {0, 0, -5, 60},
         "K ZRCI_IllumBinstance{inputImage=in inputLightA=v(0.267261,0.534522,0.801784,4) inputColorA=v(5,6,7,8) "
         "inputLightB=v(0,0,1,12) inputColorB=v(13,14,15,16) inputZlevel=n17}"},
    };
    for (const Case& k : cases) {
        Chain c;
        for (auto [i, v] : k.P) c.P[i] = v;
        // Effect 20's tests change P2 too: keep its row readable.
        if (k.effect == 20) c.P[2] = 0;
        // The light rows check a fallback: dividing by a length of 0, infinity or NaN gives no
        // usable direction, so (0, 0, 1) is expected while the fourth value stays 4. A width of 0
        // leaves effect 26's z level at P8 = 9, and a negative one leaves effect 27's at P16 = 17.
        EXPECT_TRUE(c.effect(uint16_t(k.effect), &k.R)) << k.what;
        EXPECT_EQ(c.rec.log, k.steps) << k.what;
    }
}

TEST(EffectCatalogue, EffectFiftyWithoutBlurAnswersItsInputItself) {
    Chain c;
    // P0 decides effect 50: above or below 0 it blurs and composites, while at 0 there is nothing
    // to do, so no step may be opened.
    c.P[0] = 0;
    // Compares the pointers, so an equal copy of the input would fail.
    EXPECT_EQ(c.effect(50), c.input);
    EXPECT_EQ(c.rec.log, "");
}

TEST(EffectCatalogue, MissingInstancesAndUnknownFilters) {
    {
        Chain c;
        c.rec.missing = {KeptSlot::Gamma3};
        EXPECT_FALSE(c.effect(9));
        EXPECT_EQ(c.rec.log, "") << "nothing is set before the test";
    }
    {
        // A missing instance mid-chain: nothing after it runs.
        Chain c;
        // Effect 42 blurs, keys, blooms and composites. The blur is already logged when the keyer
        // is refused, and the answer is empty instead of the blurred image.
        c.rec.missing = {KeptSlot::AlphaKeyer};
        EXPECT_FALSE(c.effect(42));
        EXPECT_EQ(c.rec.log, "F CIGaussianBlur{inputImage=in inputRadius=n140}");
    }
    {
        Chain c;
        // The recorder answers null for this name. It is effect 45's first step, so the disc blur
        // must not run on the raw input instead.
        c.rec.unknown = {"CIMedianFilter"};
        EXPECT_FALSE(c.effect(45));
        EXPECT_EQ(c.rec.log, "");
    }
    {
        Chain c;
        // Compose is the last step of effect 19; the colour matrix before it has an image, which
        // must not be handed out as the result.
        c.rec.missing = {KeptSlot::Compose};
        EXPECT_FALSE(c.effect(19));
    }
}

TEST(EffectCatalogue, WithoutRectangleTheInputExtentStandsInWhenFinite) {
    Chain c;
    // The radius 30 comes from the input's 40 × 30 extent; with R this effect gives 60.
    EXPECT_TRUE(c.effect(22, nullptr));
    EXPECT_EQ(c.rec.log, "F CIHeightFieldFromMask{inputImage=in inputRadius=n30}");
    // Effects that read no rectangle need none.
    Chain d;
    EXPECT_TRUE(d.effect(1, nullptr));
    // A whole-plane input has no finite extent: nothing.
    Chain e;
    auto plane = std::make_shared<EffectImage>();
    plane->extent = kWholePlane;
    e.input = plane;
    e.rec.input = plane;
    // Effect 30 takes its centre and radius from the rectangle, so with neither a rectangle nor a
    // finite extent it has to give up before opening a step.
    EXPECT_FALSE(e.effect(30, nullptr));
    EXPECT_EQ(e.rec.log, "");
}

TEST(EffectCatalogue, ScaleEntersWhereTheTablesWriteIt) {
    Chain c;
    // The table's radius 50 is for S = 1; doubling the scale gives 50 × 1 × 2 = 100.
    c.rec.S = 2.0;
    c.effect(7);
    EXPECT_EQ(c.rec.log, "F CIBoxBlur{inputImage=in inputRadius=n100}");
}

TEST(Generators, EdgeCases) {
    struct Case {
        const char* what;
        int generator;
        std::vector<std::pair<int, float>> P;
        EffectRectF r;
        const char* steps;
    };
    const EffectRectF r0{10, 20, 100, 60};
    // Generator 12's outer radius is half the shorter side: 60 / 2 = 30 and 50 / 2 = 25. Generator
    // 4 blurs by 50 × P8, so 0.15 gives 7.5 and 0 leaves the step out. With P1 = 0 generator 19's
    // distance is 0 × 100, and its third centre value turns from 0 to 0.5. The last rectangle
    // spans y from -70 to -60, which shows that the gradient's points follow it in x only, while
    // the crop follows it in both.
    const Case cases[] = {
        {"outer radius: the shorter half side (tall)", 12, {}, {0, 0, 60, 100},
         "F CIRadialGradient{inputCenter=v(30,50) inputColor0=c(1,2,3,4) inputColor1=c(5,6,7,8) inputRadius0=n2 "
         "inputRadius1=n30}; F CICrop{inputImage=o1 inputRectangle=v(0,0,60,100)}"},
        {"outer radius of a square", 12, {}, {0, 0, 50, 50},
         "F CIRadialGradient{inputCenter=v(25,25) inputColor0=c(1,2,3,4) inputColor1=c(5,6,7,8) inputRadius0=n2 "
         "inputRadius1=n25}; F CICrop{inputImage=o1 inputRectangle=v(0,0,50,50)}"},
        {"noise without blur", 4, {{8, 0}}, r0,
         "K ZRCI_Noiseinstance{inputIntensity=n1 inputGamma=v(2,3,4) inputBias=n5.5 inputColorBalance=n6 "
         "inputTime=n3.15559 inputAlpha=n8}"},
        {"noise blurred by 7.5", 4, {{8, 0.15f}}, r0,
         "K ZRCI_Noiseinstance{inputIntensity=n1 inputGamma=v(2,3,4) inputBias=n5.5 inputColorBalance=n6 "
         "inputTime=n3.15559 inputAlpha=n8}; F CIMotionBlur{inputImage=o1 inputRadius=n7.5 inputAngle=n10}"},
        {"P1 = 0: third centre coordinate 0.5", 19, {{1, 0}}, r0,
         "K ZRCI_Gradinstance{inputMode=n2 inputAngle=n0 inputDistance=n0 inputColorA=c(3,4,5,6) "
         "inputColorB=c(7,8,9,10) inputColorC=c(11,12,13,14) inputCenter=v(60,50,0.5) inputRandomize=n16}; F "
         "CICrop{inputImage=o1 inputRectangle=v(10,20,100,60)}"},
        {"the gradient line stays on y = 0", 9, {}, {5, -70, 10, 10},
         "F CILinearGradient{inputPoint0=v(5,0) inputPoint1=v(15,0) inputColor0=c(1,2,3,4) inputColor1=c(5,6,7,8)}; "
         "F CICrop{inputImage=o1 inputRectangle=v(5,-70,10,10)}"},
    };
    for (const Case& k : cases) {
        Chain c;
        for (auto [i, v] : k.P) c.P[i] = v;
        EXPECT_TRUE(generate_image_with(c.rec, uint16_t(k.generator), c.P, k.r, 2.0)) << k.what;
        EXPECT_EQ(c.rec.log, k.steps) << k.what;
    }
}

TEST(Generators, GradientsWithoutTheirInstanceYieldNothingAtOnce) {
    // These are the four whose first step is the kept gradient; the crop after it needs an image,
    // so nothing may be logged.
    for (int g : {10, 11, 18, 19}) {
        Chain c;
        c.rec.missing = {KeptSlot::Grad};
        EXPECT_FALSE(c.generate(uint16_t(g)));
        EXPECT_EQ(c.rec.log, "");
    }
    // A missing noise instance: nothing, and no blur after it.
    Chain c;
    c.rec.missing = {KeptSlot::FractNoise};
    EXPECT_FALSE(c.generate(5));
    EXPECT_EQ(c.rec.log, "");
}

}  // namespace

TEST(EffectNames, ListsAndIndexes) {
    // Names are Pascal strings: byte 0 holds the length, so 256 bytes fit the longest, 255
    // characters.
    unsigned char text[256];
    unsigned char expected[256];
    // Lists 178 to 182 leave the text.
    for (uint16_t list : {178, 180, 182}) {
        // A known text goes in first, so that its length and first letter show the call left it
        // alone.
        text[0] = 3;
        text[1] = 'a';
        text[2] = 'b';
        text[3] = 'c';
        EXPECT_EQ(CIFilter_GetFilterEffectName(list, 0, text), text);
        EXPECT_EQ(text[0], 3);
        EXPECT_EQ(text[1], 'a');
    }
    // Another list: index 0 names its second entry.
    for (uint16_t list : {183, 177, 128}) {
        text[0] = 0;
        CIFilter_GetFilterEffectName(list, 0, text);
        // Entries in a string list count from 1 and index 0 asks for the second, so the expected
        // name is entry 2. Lists 183 and 177 sit just outside the range that leaves the text.
        GetIndString(expected, short(list), 2);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]),
                  std::string(reinterpret_cast<char*>(expected + 1), expected[0]))
            << list;
    }
    // A negative index: the empty text.
    text[0] = 2;
    // The length was set to 2 above, so the 0 has to be written by the call.
    CIFilter_GetFilterEffectName(183, -1, text);
    EXPECT_EQ(text[0], 0);
}
