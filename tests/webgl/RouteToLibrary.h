/*
 * Renames GL calls, layer classes and helper functions by plain macros, so that source written
 * against libGL builds a second time against the vgl functions without being edited. The GL
 * headers and webgl/GL11.h are included before the first macro, since their own declarations would
 * otherwise be renamed too; their include guards then make later includes of them empty. It has to
 * be read ahead of the source it changes, because a macro acts only on the text after it.
 */
#pragma once
// Forced into the second compilation of the layers' drawing code
// (tests/CMakeLists.txt, velta_layers_on_webgl): every GL 1.1 call goes to
// the library's vgl names, and the classes and functions compiled there get
// names of their own, so the test program holds both the ordinary layers
// (drawing through Mesa) and these (drawing through the library).
#include <GL/gl.h>
#include <GL/glu.h>

#include "webgl/GL11.h"

// The macros take no arguments, so they also rename a function whose address is taken. A call
// missing from this list would still go to libGL, past the library.
#define glActiveTexture vglActiveTexture
#define glBegin vglBegin
#define glBindTexture vglBindTexture
#define glBlendFunc vglBlendFunc
#define glClear vglClear
#define glClearColor vglClearColor
#define glClearDepth vglClearDepth
#define glColor3f vglColor3f
#define glColor4f vglColor4f
#define glColorMask vglColorMask
#define glCullFace vglCullFace
#define glDeleteTextures vglDeleteTextures
#define glDepthFunc vglDepthFunc
#define glDepthMask vglDepthMask
#define glDisable vglDisable
#define glDisableClientState vglDisableClientState
#define glDrawElements vglDrawElements
#define glEnable vglEnable
#define glEnableClientState vglEnableClientState
#define glEnd vglEnd
#define glFinish vglFinish
#define glFlush vglFlush
#define glFrontFace vglFrontFace
#define glFrustum vglFrustum
#define glGenTextures vglGenTextures
#define glGetBooleanv vglGetBooleanv
#define glGetError vglGetError
#define glGetFloatv vglGetFloatv
#define glGetIntegerv vglGetIntegerv
#define glGetString vglGetString
#define glGetTexEnviv vglGetTexEnviv
#define glIsEnabled vglIsEnabled
#define glLoadIdentity vglLoadIdentity
#define glMatrixMode vglMatrixMode
#define glOrtho vglOrtho
#define glPixelStorei vglPixelStorei
#define glPopAttrib vglPopAttrib
#define glPopMatrix vglPopMatrix
#define glPushAttrib vglPushAttrib
#define glPushMatrix vglPushMatrix
#define glReadPixels vglReadPixels
#define glRotatef vglRotatef
#define glScalef vglScalef
#define glScissor vglScissor
#define glTexCoord2f vglTexCoord2f
#define glTexCoordPointer vglTexCoordPointer
#define glTexEnvfv vglTexEnvfv
#define glTexEnvi vglTexEnvi
#define glTexImage2D vglTexImage2D
#define glTexParameteri vglTexParameteri
#define glTranslatef vglTranslatef
#define glVertex2f vglVertex2f
#define glVertex3f vglVertex3f
#define glVertexPointer vglVertexPointer
#define glViewport vglViewport
#define gluBuild2DMipmaps vgluBuild2DMipmaps

// Both builds are linked into one program, where two definitions of the same class or function
// would clash. Whole words alone are replaced: `Texture` changes, `spriteTexture` does not.
#define SpriteLayer LibrarySpriteLayer
#define BlobLayer LibraryBlobLayer
#define BlobMesh LibraryBlobMesh
#define MeshBuffers LibraryMeshBuffers
#define drawTriangles libraryDrawTriangles
#define Texture LibraryTexture
#define samplingTable librarySamplingTable
#define internalFormatTable libraryInternalFormatTable
// LayerScene.h declares both names; under this macro its first declaration becomes a repeat of its
// second, which the language allows.
#define drawLayerScene libraryDrawLayerScene
#define saveRendererState librarySaveRendererState
#define restoreRendererState libraryRestoreRendererState
#define readRendererState libraryReadRendererState
#define rendererStateDifferences libraryRendererStateDifferences
