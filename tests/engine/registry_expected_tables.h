// The component table and menu order tables as the component library
// defines them, typed independently of the code's own tables.
#pragma once

#include <cstdint>

// One row describes a whole family: its shape in numbers, then its components and its menu as
// space-separated text. The two texts work together, since a menu entry is an id and an id is a
// position, counted from 0, in the component text. In the first row the menu opens with 58 1 36,
// which stand for Constant, Sine and grains. Moving a name therefore changes what the menu numbers
// mean, though the menu text itself stays the same.
struct ExpectedFamily {
    // The codes run from 1 to 18 without 14, so a code is not an index into the array: type 15 is
    // the fourteenth row. Nor do they follow the shape, as f41 is 15 while f12 is 16. An id means
    // something only together with its type: random is id 5 in type 1 and id 11 in type 2.
    int16_t type;
    // The two digits repeat the input and output counts of the row, so f42 takes four inputs and
    // gives two outputs. Prefix, underscore and component name together make a full name of the
    // form used in defaultEval, such as f42_add.
    const char* prefix;
    // In these rows the output kind follows from the output count: 1, 8, 14, 16 and 13 for one to
    // five outputs. The input kind does not follow from the input count, so it has to be given for
    // itself: with three inputs f31 has kind 10 and f33 has 14, and with four inputs f41 has 16,
    // f42 has 12 and f44 has 18. The id count includes an id without a name, so f25 has 30 for ids
    // 0 to 29 although only 29 of them are named.
    int inputs, outputs, inputKind, outputKind, idCount;
    // This is a full name, not an id, and it need not be the component at id 0: f24_mondrian is id
    // 4 of its family, f25_mirror is id 8 and f41_RndMix is id 4.
    const char* defaultEval;  // what unknown ids bind
    // The position of a name is its id, so an unused id keeps its place with a dash; in f25 the
    // dash is id 18, and without it PolarFractTile would drop from 19 to 18 and every later name
    // with it. The text is split over several literals that the compiler joins with nothing
    // between them, so each piece but the last ends in a space. Without that space the last name
    // of one piece and the first of the next would become one name, and the ids after it would
    // shift by one.
    const char* components;   // names after the prefix in id order; "-" for an id that names none
    // Ids appear in display order, not in number order. Separators count as entries, even when
    // several stand together or one ends the text, as in f44 with two in a row and one last. The
    // menu may hold fewer entries than there are ids: f25 leaves out its unnamed 18, and f44 lists
    // 0 to 17 but not 18, trees. Here too the joined pieces need the space between them, or 26 and
    // 2 in the first row would read as 262.
    const char* menu;         // menu order, "|" for a separator
};

// Rows are filled by position, and five plain integers follow the prefix, so two swapped numbers
// would still compile. A new component belongs at the end of its name text, with the id count
// raised by one and its id put into the menu text; placed in the middle, it would renumber the
// names behind it. The f41 row shows the parts together: ten names take ids 0 to 9, the menu opens
// with 1 2 4 5 3 6 for mix, Min, RndMix, mul, Max and Perlin, then det stands alone between
// separators, and Pack, BezierCurve and wfractal close it.
inline const ExpectedFamily kExpectedFamilies[] = {
    {1, "f11", 1, 1, 1, 1, 59, "f11_affine",
         "affine Sine power inverse xplusASine random abs powerSin gauss sawWave clip div "
         "inversegauss log div2 Bump EnvSine cubicClip sphere Apwrx offset powerStep iabs floor "
         "sabs randomize gradient infgate rcounter memmax memadd ArchWave quantize sinc plateau "
         "fractalnoise grains periodRnd tile split_stretch memmin discretRandom contrast "
         "slidemirror multiperlin smoothsteps saw linrandom squarefloor smoothfloor memdif slope "
         "modulo semitonesSeq memfractadd Mathutils techWave Vsteps Constant",
         "58 1 36 55 7 41 0 38 47 20 52 5 3 9 37 6 31 44 22 4 35 43 16 25 24 33 | 8 56 15 34 | 26 "
         "2 32 51 21 45 | 19 57 28 13 18 27 12 17 | 48 10 30 11 23 54 14 49 29 46 42 40 39 53 50"},
    {2, "f21", 2, 1, 8, 1, 64, "f21_affine",
         "affine add mul distance Grid Sines xplusASine radial hexaSines hexagrid difference "
         "random fractalnoise circles Dynamo ripples sinxy MinMax Cones Bubbles mosaic "
         "LowFreqRandom MinMaxAdd discretRandom recursivepyramid PerlinNoise DiffNoise LinesNoise "
         "fractalLines StarField movie movieSym pyranoise line blurredmovie hexatile branchpat "
         "branchpat2 losange cristalnoise Sbranchpat gaussianDot Craters multifract crossfade "
         "distance2 voronoi ridgedfractal mazeA sparcefractal erodedfractal lightnings multiRidged "
         "multiperlin lunarrock bubblerock ridgedtomf stonescluster addmax sharpfaultrock "
         "volcanoes Mathutils shapes procTechNoises",
         "61 13 11 0 6 21 44 18 25 33 29 53 41 15 26 38 20 12 2 23 43 3 24 47 45 63 56 62 40 39 1 "
         "36 50 7 37 49 17 48 57 22 32 54 58 51 55 10 14 59 4 27 52 9 28 | 35 | 46 8 31 19 16 34 "
         "42 5 30 60"},
    {3, "f22", 2, 2, 8, 8, 59, "f22_skew",
         "skew Sine scaleOffset rotateOffset xplusASine waves twirl sinwarp hexagonalMirrors "
         "hexasin ComplexMap radialstar random complexModInvert orbiters complexinversion "
         "multitwirls fract pixelprism ComplexMapB ripples mirrors mirrors6 ringspace polarspace "
         "lowfredRND dirRnd Bubbles DistMirror DisplaceTile mirrors3 cristalnoise NBranch hexaTile "
         "DiskTile Serpiensky unitinversion scale fractSpace smoothfacetspace facetspace "
         "facetprism techdisplace spotdisplace splitmove Techquantize facetspaceRotate PerlinNoise "
         "multiperlin ridgedfractal timeturbulences multifract ChaosDisA ChaosDisB Mirror "
         "orthoMirrors diskInversering infgate Moebius",
         "0 54 12 37 30 25 2 21 47 3 22 48 4 32 17 5 11 50 7 36 51 55 28 49 8 56 52 1 15 53 9 58 "
         "31 33 10 | 29 19 38 18 13 | 41 23 43 34 24 26 35 14 27 20 6 40 | 16 39 44 42 46 57 45 |"},
    {4, "f31", 3, 1, 10, 1, 58, "f31_affine",
         "affine mosaic mul distance sinmul sinadd sinshader circles blend fractalA JuliaSets "
         "zbubbles minmax max FerroMagnet mandel persrandom persturbulence perstechno fractalLines "
         "Naffine addmul random3d fractalnoise grid3d spots3d Bubble3d Pack cristalnoise "
         "stratanoise techno3d rndlines xmypz rlines fractalstucco multifractal z_multifractal "
         "z_ridgedfractal MultiCubicFract PerlinNoise displace_byalt compose_byalt RndMix "
         "multiperlin ridgedfractal lunarrock fractalstrings bubblerock stonescluster puffyClouds "
         "ocean fractsilex fractBubble3d voronoi3d altocumulus shapes ShapeDisplace Dnoises",
         "0 24 22 20 5 39 3 4 43 21 30 23 32 26 35 2 25 38 12 53 44 13 | | | 55 57 8 | 45 41 16 46 "
         "40 17 47 42 18 29 | 9 28 56 15 34 | 10 49 6 14 54 7 | 50 11 19 31 1 36 33 | 37 51 27 48 "
         "52 | | |"},
    {5, "f32", 3, 2, 10, 8, 44, "f32_zscaleoffset",
         "zscaleoffset zmul minmax sinzx zrotate zwaves multibubbles complexinversion perspective "
         "multiinvert strangeweb xzdisplace truepers planeProj sphereProj random fract rwaves "
         "ripples zfacetspace zwipe max zmultiply fractSpace minimum distgate zrotate_scale "
         "multiperlin multifractal silexfractdis CliffChaos ridgedfractal fractBubbles oceanfoam "
         "futur6 zdiv sinwarp ztwirl disksphereTile zmultifractal futur7 zmultiperlin CityNoises "
         "RevolutionSpace",
         "0 8 15 11 12 27 22 13 16 1 14 28 35 43 23 4 38 29 26 7 30 | 6 31 3 9 34 36 10 40 5 19 | "
         "37 | 24 17 41 21 18 39 2 20 32 | | 33 25 42 | |"},
    {6, "f42", 4, 2, 12, 8, 32, "f42_add",
         "add mul div maximum distdiv lerp expfield ComplexMap4 absmin rmul radiallerp facetmix "
         "ycompare DistCompare split MinMax addNormalised mandel2 mandel3 mandel4 Escher cexp csin "
         "xfzyfc rdisplace split_four Cadd splitAlternate moebius cpower splitunitdisk "
         "CityTextures",
         "0 16 15 26 9 3 1 5 8 2 10 | 29 | 12 17 4 14 18 6 13 19 20 30 21 24 27 22 11 25 7 28 23 | "
         "| | 31 | |"},
    {7, "f23", 2, 3, 8, 14, 47, "f23_colorpict",
         "colorpict colorpictsym singleColor ColorGradient ColorShade ColorKVgrad packedlerp "
         "zcompare fract axono zset sphere plane tube cube packedmul packedadd room concentrichues "
         "linearhues radialhues randomhues sphereproj Pcube Proom Pface ColorKVgradB bubbles "
         "ColorT6 strings techno rgbShade ellipsoid cubeskew colorpicttile packedmax multiperlin "
         "multifractal lunarrock MAXtogradient slopegrass foliage indexGradient BezierGradient "
         "iterator ColorKVYgrad packedmin",
         "10 2 36 9 31 8 22 4 37 | 5 38 12 26 27 11 43 29 32 42 30 13 45 28 14 3 40 33 19 41 17 20 "
         "21 | 18 | 25 39 6 23 | 15 24 0 16 | 1 35 44 34 46 | | 7"},
    {8, "f33", 3, 3, 14, 14, 58, "f33_scale",
         "scale offset rotate random fract gamma HLStransform RGBtransform sphere packedlerp "
         "packedalpha zcompare PersTube PersPlane PersSphere packedadd packedmax sines "
         "colorfractal solidcolor2 spots3d solidcolor4 Bubbles derivative normalize 2dfield "
         "3dfield solidcolor5 memmax memzmin memadd colorperlin levelset packedaddmul colorize "
         "memmin packedmuladd gaussian RGBContrast quantize paramface paramplane turbulence "
         "PerlinVecNoise RGBdither multifractal caustics packedRndMix multiperlin MAXtogradient "
         "saturation memdif mondriancolor memPackedalpha colorshift tile MirrorsN distortnbend",
         "0 17 3 1 19 48 2 52 4 24 21 42 23 27 43 | 22 31 8 20 18 14 | 45 13 49 46 12 50 | 40 34 "
         "55 41 38 56 | 54 57 25 7 | 26 6 9 | | 10 35 5 15 28 37 16 30 44 33 51 39 36 29 | 47 53 "
         "32 11"},
    {9, "f43", 4, 3, 16, 14, 33, "f43_RGBmix",
         "RGBmix RGBmul rgbalpha RGBlerp zcompare wadd wscale wrotate memadd memmax packedRGBzsort "
         "memalpha memwmin memwmax packedalpha_mul packedmul_alpha packedalpha_add "
         "packedlerp_alpha packedaddadd_mul packedlerpmul packedaddmul_add packedmuladd_mul "
         "packedRGBzsortblend packedblend wcolorshift wcolorfade iterator iteratorB crossiterator "
         "wdisplaces wtreestruct mul div",
         "0 8 23 1 9 19 2 11 20 3 12 21 | 13 18 5 4 15 6 10 16 7 22 17 31 14 | 32 | 26 | 24 27 29 "
         "25 28 30 | |"},
    {10, "f24", 2, 4, 8, 16, 61, "f24_mondrian",
         "xyza_Tiles xyza_Facets xyza_Spots xyza_QuantizeSpots mondrian OMaze cityblock hexaMaze "
         "litLedround xyza_TSpots ridgednoise fractalFacets lunargranit lichenrocks packedlerp "
         "packedmax packedalpha TriTile HexaTile Randomcircles Randomtriangles PolyN Circle Line "
         "NeonLine dunes rocks beachrocks EGLine XTile domerocknoise multifractal xyza_Radial "
         "xyza_Escher xyza_Appolon packedacomp RegionA starfield RegionB sparceMF xyza_HexaDTiles "
         "xyza_jitterdisk colorpict halfplane packedadd packedmul fractcurves fractfutur "
         "earthrocks PolyA PolyB gaussian Technoid rivernetwork fractalclouds packedMIN "
         "procTechNoises xyza_pyranet CityNoises blurredmovie packedMorph",
         "0 4 31 1 6 39 40 5 10 41 7 11 32 8 25 3 36 12 2 38 26 9 49 13 34 50 27 33 20 30 57 19 46 "
         "| 37 48 21 47 53 22 52 | 23 54 14 24 | 44 51 28 15 43 29 55 42 17 45 59 18 16 | | 35 58 "
         "56 60"},
    {11, "f34", 3, 4, 10, 16, 55, "f34_mondrian",
         "PolyN Circle Line NeonLine RndVLines OLinesMaze litLedround mondrian zmultifractal "
         "zgreenbushes zfiberrock zgrainrock colorpatches packedzBlend packedzMax packedlerp "
         "packedmax packedacomp OMaze multifractal paintstrokes litLedsquare citylights "
         "linesNetwork zdisktiles zstrokes Cmaze colordots zicecracks packedmuladd granitrocks "
         "noiseG starfield lunarrock voron3d multibubbles ridgedfractal greenmarble PolyB gaussian "
         "fractalbubbles facetrocks packedaddmul Silexnoise Technoid futurB memPackzBlend "
         "packedRndMix packedMIN procTechNoises procWalls Jitter iterator leaves JitterGrass",
         "0 24 19 1 20 36 2 25 43 3 23 12 39 44 31 | | 33 4 34 41 7 35 30 38 40 45 5 37 | 18 27 13 "
         "26 32 14 22 28 47 6 | 15 21 8 29 51 10 42 | 11 16 49 9 48 50 | 17 | 53 46 52 54 |"},
    {12, "f44", 4, 4, 18, 16, 19, "f44_scale",
         "scale memalpha memWadd wmul wcolorfade wblend floor alphascale memmax offset colorshift "
         "memadd memfractadd memdif wgrad contrast CityTextures ThemeFilter trees",
         "7 3 11 9 4 12 0 5 2 15 14 8 6 10 1 | | 13 16 17 |"},
    {13, "f25", 2, 5, 8, 13, 30, "f25_mirror",
         "OdiskInversion inversionLab DinvMoebius Tiles DinvSpiral moebiusDisk MirrorTiles "
         "Appolonian mirror diskInversion disperlin mirrorN SpiralTile InversionRing "
         "InversionRingIO soddyInversion soddyOrt outermirrorN - PolarFractTile Polar RandomDisk "
         "fD Kleinian moebiusBalls HexaTiles moduloX EscherTile rotateN RandomTwirls",
         "20 9 1 28 0 19 8 15 23 11 16 | 17 13 14 | 26 5 3 | 24 25 22 4 6 27 2 12 29 | 7 10 21"},
    {15, "f41", 4, 1, 16, 1, 10, "f41_RndMix",
         "Pack mix Min Max RndMix mul Perlin BezierCurve det wfractal",
         "1 2 4 5 3 6 | 8 | 0 7 9"},
    {16, "f12", 1, 2, 1, 8, 10, "f12_circularmotion",
         "Constant Modulo linearmotion circularmotion randommotion MathA MathB CubicFloor "
         "derivative QTModulo",
         "0 1 2 5 9 3 6 7 4 | | 8"},
    {17, "f13", 1, 3, 1, 14, 13, "f13_randomcolor",
         "unpack Constant randomcolor shadecolor huecolor gammacolor KVgrad indexgrad colorSines "
         "neoncolor halfplane plane derivative",
         "1 6 2 11 7 4 12 3 8 | 5 | 10 9 0 | | |"},
    {18, "f14", 1, 4, 1, 16, 14, "f14_unpack",
         "unpack Constant randomcolor halfplane neoncolor colorsine HarmonicSines KVgrad "
         "shadecolor huecolor HSinesB RndVLines indexgrad gammacolor",
         "1 7 2 4 12 9 3 8 5 11 13 | | 10 6 0 | |"},
};

// The family menu: family type codes in menu order, "|" for a separator.
inline const char* const kExpectedFamilyMenu = "1 16 17 18 | 2 3 7 10 13 4 5 8 11 | 15 6 9 12 |";
