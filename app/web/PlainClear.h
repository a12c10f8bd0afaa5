#pragma once

// Fills the canvas with one colour: what the page shows when it has no renderer.
void clearCanvas(int width, int height, float r, float g, float b);
