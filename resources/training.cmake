# SPDX-License-Identifier: GPL-3.0-or-later
# Navigation icons of the training window (":/pictures/training/...").
qt_add_resources(vantrel_ui_training "training"
  PREFIX "/"
  BASE ${PROJECT_SOURCE_DIR}/resources
  FILES
    ${PROJECT_SOURCE_DIR}/resources/pictures/training/daily.svg
    ${PROJECT_SOURCE_DIR}/resources/pictures/training/copy.svg
    ${PROJECT_SOURCE_DIR}/resources/pictures/training/recognition.svg
    ${PROJECT_SOURCE_DIR}/resources/pictures/training/sending.svg
    ${PROJECT_SOURCE_DIR}/resources/pictures/training/telegram.svg
    ${PROJECT_SOURCE_DIR}/resources/pictures/training/callsigns.svg
    ${PROJECT_SOURCE_DIR}/resources/pictures/training/takealong.svg
    ${PROJECT_SOURCE_DIR}/resources/pictures/training/pileup.svg
    ${PROJECT_SOURCE_DIR}/resources/pictures/training/listen.svg
    ${PROJECT_SOURCE_DIR}/resources/pictures/training/progress.svg
    ${PROJECT_SOURCE_DIR}/resources/pictures/training/settings.svg)
