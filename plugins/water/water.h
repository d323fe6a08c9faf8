/*
 * water: an example plug-in. It draws a band of water with a rippling
 * surface across the bottom of the engine's view after the host's frame
 * (its "DrawPost"), moves the ripples with game time (its "Process"), and
 * shows or hides the water when the W key goes down (its "OnMessage").
 *
 * The Param of LoadPlugin may point to a TWaterSettings record, read once at
 * load; a null Param takes the defaults.
 */
#ifndef VORNIX_WATER_PLUGIN_H
#define VORNIX_WATER_PLUGIN_H

#include <stdint.h>

typedef struct TWaterSettings {
    uint32_t Color;   /* 0x00BBGGRR, default 0x804010 (deep blue) */
    uint8_t  Alpha;   /* 0 transparent .. 255 opaque, default 160 */
    float    Level;   /* height of the water as a share of the view, default 0.25 */
} TWaterSettings;

#endif
