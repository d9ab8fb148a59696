# SPDX-License-Identifier: GPL-3.0-or-later
# Pictures of the main menu and the About box (":/pictures/shell/...").
qt_add_resources(vantrel_ui_forms "shell"
  PREFIX "/"
  BASE ${PROJECT_SOURCE_DIR}/resources
  FILES
    ${PROJECT_SOURCE_DIR}/resources/pictures/shell/banner.svg
    ${PROJECT_SOURCE_DIR}/resources/pictures/shell/about.svg)
