/*
 * Builds a bevelled slab as a triangle list. GenerateMesh insets the outline with Expand, has
 * Decompose cut that front face into convex pieces, then widens the same inset outline ring by
 * ring, joining each ring to the one before, and ends with walls to the back. The ring, its depth
 * and its offset carry over from step to step, so the order of the stages is fixed. Vertex room is
 * checked before anything is added; a stage that cannot go on holds back the later ones, but not
 * the normals, which are computed last from the indices.
 */
#include "game/world/GenerateMesh.h"

#include "base/VuString.h"
#include "game/GameLog.h"
#include "game/world/ConvexDecomposition.h"

#include <cmath>

namespace
{
    // Right-hand normal of the edge a to b; out of a counter-clockwise outline.
    VuVec2 rightNormal(VuVec2 const& a, VuVec2 const& b)
    {
        // Edge (0, 0) to (1, 0) gives (0, -1). Equal points get a fixed direction instead of a
        // division by zero, and the length test below also catches distinct points so close that
        // the length underflows to 0.
        if (a.x == b.x && a.y == b.y)
            return VuVec2(0.0f, -1.0f);
        VuVec2 d = b - a;
        float len = d.length();
        if (!(len > 0.0f))
            return VuVec2(0.0f, -1.0f);
        return VuVec2(d.y / len, -d.x / len);
    }

    void addVertex(Mesh& mesh, VuVec2 const& p, float z, VuVec2 const& tex)
    {
        // The index is read before the position is added, so it is the new vertex's own. Triangles
        // made here share no vertices, because each writes its own flat normal to its corners.
        mesh.indices.add(mesh.positions.getCount());
        mesh.positions.add(VuVec3(p.x, p.y, z));
        mesh.texCoords.add(tex);
    }

    // Whether count more vertices still fit the 16-bit indices.
    bool fits(Mesh const& mesh, long count)
    {
        return (long)mesh.positions.getCount() + count <= kMaxMeshVertices;
    }

    void logTooLarge(int outlineCount)
    {
        gameLog(VuString("Mesh of an outline of ") + outlineCount +
            " vertices would exceed the vertex limit; it is cut short");
    }
} // namespace

void Expand(VuArray<VuVec2> const& in, VuArray<VuVec2>& out, VuArray<int>& indexMap, float distance, float,
            bool chamfer)
{
    int n = in.getCount();
    for (int i = 0; i < n; i++)
    {
        // The corner being moved is b, so the output begins with vertex 1 of in and ends with
        // vertex 0.
        VuVec2 a = in[i];
        VuVec2 b = in[(i + 1) % n];
        VuVec2 c = in[(i + 2) % n];
        int owner = (i + 1) % n;

        VuVec2 sum = rightNormal(a, b) + rightNormal(b, c);
        float len = sum.length();
        // The corner moves by distance along the bisector, so the edges move less: (1, 0) between
        // (0, 0) and (1, 1) goes to (1.071, -0.071) for distance 0.1. Opposite normals cancel to
        // zero, where a fixed direction avoids the division.
        VuVec2 u = len > 0.0f ? sum / len : VuVec2(1.0f, 0.0f);
        VuVec2 p = b + u * distance;

        // A point that would run backwards along its edge is dropped: that is
        // how an inward offset loses the loops it makes at short edges.
        if (out.getCount() > 0 && (p - out[out.getCount() - 1]).dot(b - a) <= 0.0f)
            continue;

        if (!chamfer)
        {
            out.add(p);
            indexMap.add(owner);
            continue;
        }
        float l1 = (a - b).length();
        if (!(l1 > 0.00001f))
            l1 = 0.00001f;
        // Limits the step back to the edge's own length: distance 0.1 on an edge of 0.05 moves by
        // 0.05. The floor on l1 keeps the ratio finite when points coincide.
        float m1 = distance < l1 ? distance : l1;
        float l2 = (c - b).length();
        if (!(l2 > 0.00001f))
            l2 = 0.00001f;
        float m2 = distance < l2 ? distance : l2;
        out.add(p + (a - b) * (m1 / l1));
        indexMap.add(owner);
        out.add(p + (c - b) * (m2 / l2));
        indexMap.add(owner);
    }
}

void GenerateMesh(VuArray<VuVec2> const& outline, Mesh& mesh, int bevelSteps, float bevel, float frontZ,
                  float backZ)
{
    if (outline.getCount() == 0)
        return;

    // Front face, inset so that the rings end a little outside the outline.
    VuArray<VuVec2> front;
    {
        VuArray<int> unused;
        // With bevel 0.5 the front is inset by 0.4, while the ring offsets add up to 0.5.
        Expand(outline, front, unused, -0.8f * bevel, 0.0f, false);
    }
    VuArray<ConvexPiece> pieces;
    Decompose(front, pieces);
    bool complete = true;
    for (int p = 0; p < pieces.getCount(); p++)
    {
        ConvexPiece const& piece = pieces[p];
        // Checked for a whole piece at a time, so a face cut short ends with a complete piece.
        if (!fits(mesh, 3L * (piece.count - 2)))
        {
            logTooLarge(outline.getCount());
            complete = false;
            break;
        }
        // A fan around vertex 0 covers the piece because it is convex: 5 vertices give (0, 1, 2),
        // (0, 2, 3) and (0, 3, 4).
        for (int j = 2; j < piece.count; j++)
        {
            VuVec2 const& a = piece.vertices[0];
            VuVec2 const& b = piece.vertices[j - 1];
            VuVec2 const& c = piece.vertices[j];
            addVertex(mesh, a, frontZ, a);
            addVertex(mesh, b, frontZ, b);
            addVertex(mesh, c, frontZ, c);
        }
    }

    // Bevel rings, each a strip from the previous ring.
    VuArray<VuVec2> ring(front);
    float zPrev = frontZ;
    float offPrev = 0.0f;
    bool walls = bevelSteps >= 1 && complete;
    for (int k = 1; k <= bevelSteps && walls; k++)
    {
        // Two steps give offsets of 0.707 and 1 times bevel at depths of 0.293 and 1 times bevel.
        float t = k * (1.570795f / bevelSteps);
        float zNew = frontZ + bevel * (1.0f - cosf(t));
        float off = bevel * sinf(t);

        VuArray<VuVec2> next;
        VuArray<int> owners;
        // Each ring grows from the previous one, so Expand gets only the increase: 0.707, then
        // 0.293 of bevel with two steps.
        Expand(ring, next, owners, off - offPrev, 0.0f, true);
        int nO = next.getCount();
        int nR = ring.getCount();
        if (nO <= 2)
        {
            // The offsets ate the outline: keep what there is.
            walls = false;
            break;
        }
        // The walk below makes at most nR + nO + 1 triangles, which this bound covers.
        if (!fits(mesh, 3L * (nR + nO + 2)))
        {
            logTooLarge(outline.getCount());
            walls = false;
            break;
        }

        int i = 0;
        int j = 0;
        // Walks both rings at once, i along the new one and j along the old. While next[io]
        // belongs to ring[jr], the new ring advances, otherwise the old. With first owner 1, the
        // strip starts with ring[0], next[0], ring[1] and then fans corner 1's chamfer points
        // around ring[1]. An old vertex whose corner Expand dropped matches no owner, so j passes
        // it. The modulo closes the strip at the seam.
        while (j <= nR && i <= nO)
        {
            int io = i % nO;
            int jr = j % nR;
            if (owners[io] == jr)
            {
                VuVec2 const& o1 = next[(i + 1) % nO];
                addVertex(mesh, ring[jr], zPrev, ring[jr]);
                addVertex(mesh, next[io], zNew, next[io]);
                addVertex(mesh, o1, zNew, o1);
                i++;
            }
            else
            {
                VuVec2 const& r1 = ring[(j + 1) % nR];
                addVertex(mesh, ring[jr], zPrev, ring[jr]);
                addVertex(mesh, next[io], zNew, next[io]);
                addVertex(mesh, r1, zPrev, r1);
                j++;
            }
        }

        ring = next;
        zPrev = zNew;
        offPrev = off;
    }

    // Side walls from the last ring down to the back.
    if (walls)
    {
        int n = ring.getCount();
        if (!fits(mesh, 4L * n))
        {
            logTooLarge(outline.getCount());
        }
        else
        {
            float h = zPrev - backZ;
            VuVec2 previousLowQ;
            for (int m = 0; m < n; m++)
            {
                VuVec2 p = ring[m];
                VuVec2 q = ring[(m + 1) % n];
                VuVec2 d = q - p;
                float len = d.length();
                VuVec2 nl = len > 0.0f ? VuVec2(-d.y / len, d.x / len) : VuVec2(0.0f, 1.0f);

                int base = mesh.positions.getCount();
                // Texture coordinates fold the wall flat into the outline's plane: edge (0, 0) to
                // (1, 0) with h = 2 maps its lower corners to (0, -2) and (1, -2), so the image
                // keeps its scale along the depth.
                VuVec2 lowP = p - nl * h;
                VuVec2 lowQ = q - nl * h;
                if (m >= 1)
                    lowP = previousLowQ;   // the lower texture edge runs on round corners
                previousLowQ = lowQ;
                mesh.positions.add(VuVec3(p.x, p.y, zPrev));
                mesh.texCoords.add(p);
                mesh.positions.add(VuVec3(q.x, q.y, zPrev));
                mesh.texCoords.add(q);
                mesh.positions.add(VuVec3(p.x, p.y, backZ));
                mesh.texCoords.add(lowP);
                mesh.positions.add(VuVec3(q.x, q.y, backZ));
                mesh.texCoords.add(lowQ);
                // Both triangles use base and base + 3. That suits flat normals, because the wall
                // is planar and both write the same normal.
                mesh.indices.add(base);
                mesh.indices.add(base + 2);
                mesh.indices.add(base + 3);
                mesh.indices.add(base);
                mesh.indices.add(base + 3);
                mesh.indices.add(base + 1);
            }
        }
    }

    // Flat normals, also when the bevel stopped early, so that every
    // position has one.
    mesh.normals.resize(mesh.positions.getCount());
    // Runs over all indices, including those of whatever mesh held before this call.
    for (int t = 0; t + 2 < mesh.indices.getCount(); t += 3)
    {
        int a = mesh.indices[t];
        int b = mesh.indices[t + 1];
        int c = mesh.indices[t + 2];
        VuVec3 pa = mesh.positions[a];
        VuVec3 pb = mesh.positions[b];
        VuVec3 pc = mesh.positions[c];
        VuVec3 n = (pb - pa).cross(pc - pb);
        // Scaled to its largest part first: far-out coordinates would
        // otherwise overflow the length and leave NaN.
        float m = fmaxf(fabsf(n.x), fmaxf(fabsf(n.y), fabsf(n.z)));
        if (m > 0.0f && std::isfinite(m))
            n = n * (1.0f / m);
        float len = n.length();
        // A triangle without area has no direction of its own and gets a fixed unit normal.
        n = len > 0.0f && std::isfinite(len) ? n * (1.0f / len) : VuVec3(1.0f, 0.0f, 0.0f);
        mesh.normals[a] = n;
        mesh.normals[b] = n;
        mesh.normals[c] = n;
    }
}
