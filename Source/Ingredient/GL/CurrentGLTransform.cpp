/*
 * Takes a snapshot of GL's two matrix stacks, widened to double, and multiplies them once. Later
 * GL matrix changes do not reach it.
 */
#include "Ingredient/GL/CurrentGLTransform.h"

#include <GL/glew.h>

namespace Tandrel {

CurrentGLTransform::CurrentGLTransform()
{
    std::array<GLfloat, 16> modelView{};
    std::array<GLfloat, 16> projection{};
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView.data());
    glGetFloatv(GL_PROJECTION_MATRIX, projection.data());
    for (size_t i = 0; i < modelView.size(); ++i) {
        m_modelView[i] = modelView[i];
        m_projection[i] = projection[i];
    }
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += Projection(row, k) * ModelView(k, column);
            // Stored by column like its factors: row 2, column 3 lands at index 14.
            m_objectToClip[size_t(column * 4 + row)] = sum;
        }
    }
}

}  // namespace Tandrel
