#pragma once

// Texts every ray scene file of the view holds, as the tests expect them.

inline constexpr char kRayWarning[] = "Warning: Ray file may render differently.\n";

// The two point-light blocks of the view's lights, one after the other.
inline constexpr char kRayLightBlocks[] =
    "point_light {\n"
    "\tposition = (4.000000, 2.000000, -4.000000);\n"
    "\tcolor = (1.000000, 1.000000, 1.000000);\n"
    "\tconstant_attenuation_coeff = 1.000000;\n"
    "\tlinear_attenuation_coeff = 0.000000;\n"
    "\tquadratic_attenuation_coeff = 0.000000; }\n"
    "point_light {\n"
    "\tposition = (-2.000000, 1.000000, 5.000000);\n"
    "\tcolor = (1.000000, 1.000000, 1.000000);\n"
    "\tconstant_attenuation_coeff = 1.000000;\n"
    "\tlinear_attenuation_coeff = 0.000000;\n"
    "\tquadratic_attenuation_coeff = 0.000000; }\n";
