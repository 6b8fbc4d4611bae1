#pragma once

// One GLSL ES program built from a single source file holding both stages:
// the vertex code inside "#ifdef VERTEX" ... "#endif", the fragment code
// inside "#ifdef FRAGMENT" ... "#endif", shared code outside both. The loader
// switches exactly one section on per stage and puts the default precision in
// front (mediump for vertices, lowp for fragments).
class VuShader
{
public:
    VuShader();
    ~VuShader();

    // Both stages from one file.
    bool load(char const* path);
    // The vertex stage from one file, the fragment stage from another. True
    // when both compiled and the program linked.
    bool load(char const* vertexPath, char const* fragmentPath);
    // Builds the program from two source texts. True when both compiled and
    // the program linked.
    bool loadString(char const* vertexText, char const* fragmentText);

    void use();
    // glUniform1i at the program's location of name, looked up each call.
    void setUniform(char const* name, int value);
    void setUniform4(int location, float const* values);
    void setUniform4x4(int location, float const* matrix);
    int getAttributeLocation(char const* name);

    void cacheLocations();
    void unload();

    // True once the program compiled and linked.
    bool isLoaded() const { return mLinked; }
    unsigned int getProgram() const { return mProgram; }

    // The cached locations, -1 when the program lacks the name.
    int getMvpMatrixLocation() const { return mMvpMatrix; }
    int getProjectionMatrixLocation() const { return mProjectionMatrix; }
    int getModelViewMatrixLocation() const { return mModelViewMatrix; }
    int getObjectMatrixLocation() const { return mObjectMatrix; }
    int getColorLocation() const { return mColor; }
    int getPositionLocation() const { return mPosition; }
    int getNormalLocation() const { return mNormal; }
    int getTexCoordLocation() const { return mTexCoord; }
    int getAlphaLocation() const { return mAlpha; }

private:
    VuShader(VuShader const&) = delete;
    VuShader& operator=(VuShader const&) = delete;

    // name identifies the source in a link failure message.
    bool build(char const* vertexText, char const* fragmentText, char const* name);
    void clearLocations();

    int mMvpMatrix;
    int mProjectionMatrix;
    int mModelViewMatrix;
    int mObjectMatrix;
    int mColor;
    int mPosition;
    int mNormal;
    int mTexCoord;
    int mAlpha;
    unsigned int mVertexShader;
    unsigned int mFragmentShader;
    unsigned int mProgram;
    bool mLinked;
};
