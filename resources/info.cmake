# SPDX-License-Identifier: GPL-3.0-or-later
# The introduction article and the application icon, compiled into the
# desktop program (":/article/article.txt", ":/icons/vantrel.svg").
qt_add_resources(vantrel_ui_forms "info"
  PREFIX "/"
  BASE ${PROJECT_SOURCE_DIR}/resources
  FILES
    ${PROJECT_SOURCE_DIR}/resources/article/article.txt
    ${PROJECT_SOURCE_DIR}/resources/icons/vantrel.svg)
