// The angle of a point, from 0 to about 2π, whose cosine and sine are
// proportional to c and s. The constants are the program's short decimals
// (1.5707963268, 4.7123889804, 6.2831853072), not full-precision multiples
// of π, so angles match those of existing documents to the last bit.
#pragma once

double SinToAngle(double c, double s);
