/*
 * Clears colour and depth through the GL context that is current.
 */
#include "app/web/PlainClear.h"

#include <GLES3/gl3.h>

void clearCanvas(int width, int height, float r, float g, float b) {
    glViewport(0, 0, width, height);
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}
