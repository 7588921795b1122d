'use strict'
// The preset page: the motions with their own pictures, the LINE inputs,
// and the run's buttons. The pictures are the panel's SVGs rendered to PNG
// by `make companion` (tools/render-pictures); without them the motion
// buttons show their numbers and names only.

const fs = require('node:fs')
const path = require('node:path')
const { kRed, kGreen, kAmber, kYellow, kWhite, kBlack } = require('./feedbacks')
const { kMotions } = require('./shown')

const kPictureFolder = path.join(__dirname, '..', 'pictures')
const kGrey = 0x303030

// Motion number -> the PNG of its picture, base64; motions without a picture are absent.
function motion_pictures(folder = kPictureFolder) {
	const pictures = new Map()
	for (let n = 1; n <= kMotions; n++) {
		const file = path.join(folder, `motion-${String(n).padStart(2, '0')}.png`)
		if (fs.existsSync(file)) pictures.set(n, fs.readFileSync(file).toString('base64'))
	}
	return pictures
}

function button(category, name, style, actions, feedbacks = []) {
	return {
		type: 'button',
		category,
		name,
		style: { size: '14', color: kWhite, bgcolor: kBlack, ...style },
		steps: [{ down: actions, up: [] }],
		feedbacks,
	}
}

function preset_definitions(shown, pictures, label) {
	const variable = (id) => `$(${label}:${id})`
	const presets = {}
	for (const { number, name } of shown.motionNames()) {
		const png64 = pictures.get(number)
		const style = png64
			? { text: String(number), png64, pngalignment: 'center:top', alignment: 'center:bottom', show_topbar: false }
			: { text: `${number}\\n${name}`, size: 'auto' }
		presets[`motion_${number}`] = button(`Motions`, `${number}: ${name}`, style, [{ actionId: 'motion', options: { motion: number } }], [
			{ feedbackId: 'motion', options: { motion: number }, style: { bgcolor: kYellow, color: kBlack } },
		])
	}
	for (const line of ['a', 'b'])
		for (const input of [1, 2, 3])
			presets[`line_${line}_${input}`] = button(
				'Inputs',
				`LINE ${line.toUpperCase()} input ${input}`,
				{ text: `LINE ${line.toUpperCase()}\\n${input}`, size: '18' },
				[{ actionId: 'line', options: { line, input } }],
				[{ feedbackId: 'line', options: { line, input }, style: { bgcolor: kGreen, color: kWhite } }],
			)
	const next = (step) => ({ feedbackId: 'next', options: { step }, style: { bgcolor: kAmber, color: kBlack } })
	Object.assign(presets, {
		standby: button('Run', 'Standby', { text: 'STANDBY', bgcolor: kGrey }, [{ actionId: 'standby', options: {} }], [next('standby')]),
		start: button('Run', 'Start', { text: 'START', bgcolor: kGrey }, [{ actionId: 'start', options: {} }], [
			next('start'),
			{ feedbackId: 'running', options: {}, style: { bgcolor: kRed, color: kWhite } },
		]),
		stop: button('Run', 'STOP!', { text: 'STOP!', size: '18', bgcolor: kRed }, [{ actionId: 'stop', options: {} }]),
		go: button(
			'Run',
			'GO: the standing-by cue',
			{ text: `GO\\n${variable('cue_number')} ${variable('cue_name')}`, size: 'auto', bgcolor: kGrey },
			[{ actionId: 'go', options: {} }],
			[{ feedbackId: 'standing_by', options: { number: '' }, style: { bgcolor: kGreen, color: kWhite } }],
		),
		back: button('Run', 'Back', { text: 'BACK', bgcolor: kGrey }, [{ actionId: 'back', options: {} }]),
		remaining: button(
			'Run',
			'The running cue and its time left',
			{ text: `${variable('running_cue_number')}\\n${variable('cue_remaining')}`, size: '18', bgcolor: kBlack },
			[],
			[{ feedbackId: 'running', options: {}, style: { bgcolor: kRed, color: kWhite } }],
		),
		rehearsal: button('Run', 'Rehearsal on and off', { text: 'REHEARSAL', size: 'auto', bgcolor: kGrey }, [
			{ actionId: 'rehearsal', options: { mode: 'toggle' } },
		], [{ feedbackId: 'rehearsal', options: {}, style: { bgcolor: kAmber, color: kBlack } }]),
		port: button(
			'Run',
			'The unit\'s port',
			{ text: `PORT\\n${variable('port_state')}`, size: '14', bgcolor: kGrey },
			[],
			[
				{ feedbackId: 'port_state', options: { state: 'open' }, style: { bgcolor: kGreen, color: kWhite } },
				{ feedbackId: 'port_state', options: { state: 'fault' }, style: { bgcolor: kRed, color: kWhite } },
			],
		),
	})
	return presets
}

module.exports = { preset_definitions, motion_pictures }
