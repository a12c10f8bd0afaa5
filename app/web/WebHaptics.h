#pragma once

// Plays the game's haptic pulses through the browser's vibration call where one exists
// (most Android browsers); elsewhere the pulses are only traced.
void installWebHaptics();

// How long each pulse vibrates, in milliseconds.
int webHapticMilliseconds(int kind);
